#pragma once
// The application object: the message loop, the default error report and the end of the program.

#include <QApplication>

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class TVornApplication : public QApplication {
    Q_OBJECT
public:
    TVornApplication(int& argc, char** argv);

    // Every event passes here: an exception that no operation handled is reported (RelatarExcecao)
    // and the event ends, so the window it came from stays open and usable. This is the last resort
    // only: by the time an exception gets here it has crossed Qt's frames, which skip their clean-up,
    // so the program's handlers end theirs in their own frame (ExecutarProtegido, Protegido).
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
// How many exceptions have been reported so far: whoever hands an event on can tell from it that the
// handling failed or was cancelled, and end the rest of the user action.
unsigned RelatosDeExcecao();

// The boundary between the program's handlers and Qt. Qt's libraries are built without exception
// support: an exception unwinding through their frames (a signal's emission, a menu's or a button's
// activation, event delivery) skips their clean-up and leaves their state half-way. So every handler
// Qt calls runs through here. An exception still unwinds the program's own frames, a caller's loop
// included (an import stops at its row), and ends here, before Qt's: reported by RelatarExcecao (a
// silent cancellation shows nothing). False when the handler failed or was cancelled.
template <class F> bool ExecutarProtegido(F&& Acao) {
    try {
        std::invoke(std::forward<F>(Acao));
        return true;
    } catch (...) {
        RelatarExcecao();
        return false;
    }
}

// A handler for QObject::connect that runs through ExecutarProtegido, with the signal's arguments:
//   connect(Botao, &QAbstractButton::clicked, this, Protegido([this] { Sair(); }));
template <class F> class TProtegido {
public:
    explicit TProtegido(F Acao) : fAcao(std::move(Acao)) {}
    template <class... A>
    requires std::invocable<F&, A...>
    void operator()(A&&... Args) {
        ExecutarProtegido([&] { std::invoke(fAcao, std::forward<A>(Args)...); });
    }

private:
    F fAcao;
};

template <class F> TProtegido<std::decay_t<F>> Protegido(F&& Acao) {
    return TProtegido<std::decay_t<F>>(std::forward<F>(Acao));
}

// TVornApplication::Terminar when the application is one, else the end of Qt's message loop.
void TerminarPrograma();
