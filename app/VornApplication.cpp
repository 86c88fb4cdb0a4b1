#include "app/VornApplication.h"

#include "app/VornMensagens.h"

TVornApplication::TVornApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVornApplication::notify(QObject* Receptor, QEvent* Evento) {
    try {
        return QApplication::notify(Receptor, Evento);
    } catch (...) {
        RelatarExcecao();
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
    try {
        std::rethrow_exception(Erro);
    } catch (const EVornCancelamento&) {
    } catch (const std::exception& e) {
        MensagemErro(QString::fromUtf8(e.what()));
    } catch (...) {
        MensagemErro(QStringLiteral("Erro desconhecido"));
    }
}

void TerminarPrograma() {
    if (auto* App = qobject_cast<TVornApplication*>(QCoreApplication::instance()))
        App->Terminar();
    else
        QCoreApplication::quit();
}
