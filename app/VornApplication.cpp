/*
 * Holds the application's last-resort exception catch, the count of reported exceptions and the
 * deferred end of the message loop. Terminar and Executar share fTerminado and fExecutando. An end
 * asked for before Executar makes it return 0 without running the loop, and an end asked for
 * during the loop quits it.
 */
#include "app/VornApplication.h"

#include "app/VornMensagens.h"

namespace {
unsigned gRelatos = 0;
} // namespace

TVornApplication::TVornApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVornApplication::notify(QObject* Receptor, QEvent* Evento) {
    try {
        return QApplication::notify(Receptor, Evento);
    } catch (...) {
        // A handler that Qt called without the boundary: the window goes on, but Qt's state may not.
        qWarning("Exceção fora de ExecutarProtegido (evento %d)", int(Evento->type()));
        RelatarExcecao();
        // Returning false treats the event as not handled.
        return false;
    }
}

void TVornApplication::Terminar() {
    fTerminado = true;
    if (fExecutando) quit();
}

int TVornApplication::Executar() {
    if (fTerminado) return 0;
    fExecutando = true;
    const int Resultado = exec();
    fExecutando = false;
    return Resultado;
}

void RelatarExcecao(std::exception_ptr Erro) {
    if (!Erro) return;
    // A silent cancellation is counted too, so callers comparing RelatosDeExcecao see
    // cancellations as failures.
    ++gRelatos;
    try {
        std::rethrow_exception(Erro);
    } catch (const EVornCancelamento&) {
    } catch (const std::exception& e) {
        MensagemErro(QString::fromUtf8(e.what()));
    } catch (...) {
        MensagemErro(QStringLiteral("Erro desconhecido"));
    }
}

unsigned RelatosDeExcecao() {
    return gRelatos;
}

void TerminarPrograma() {
    if (auto* App = qobject_cast<TVornApplication*>(QCoreApplication::instance()))
        App->Terminar();
    else
        QCoreApplication::quit();
}
