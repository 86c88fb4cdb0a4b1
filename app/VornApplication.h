#pragma once
// The application object: the message loop, the default error report and the end of the program.

#include <QApplication>

#include <exception>

class TVornApplication : public QApplication {
    Q_OBJECT
public:
    TVornApplication(int& argc, char** argv);

    // Every event passes here: an exception that no operation handled is reported (RelatarExcecao)
    // and the event ends, so the window it came from stays open and usable.
    bool notify(QObject* Receptor, QEvent* Evento) override;

    // Asks for the end of the program: the message loop ends as soon as it runs (at once when it
    // is running already), and it does not start at all when asked before.
    void Terminar();
    bool Terminado() const { return fTerminado; }
    // Forgets an asked-for end, for a new start-up in the same process (the tests start many).
    void Retomar() { fTerminado = false; }
    // Runs the message loop until the main window closes, unless the end was asked for already.
    int Executar();

private:
    bool fTerminado = false;
    bool fExecutando = false;
};

// The default error report for the exception being handled (call it inside a catch): a silent
// cancellation shows nothing; any other error shows its text in the error box.
void RelatarExcecao(std::exception_ptr Erro = std::current_exception());

// TVornApplication::Terminar when the application is one, else the end of Qt's message loop.
void TerminarPrograma();
