#pragma once
// The program's message boxes, all captioned "Atenção", and the silent cancellation.
//
// An operation that has shown its warning ends with CancelarSilenciosamente(): the exception unwinds
// the whole user action, a caller's loop included (an import stops at that row), and nothing more is
// shown. Any other exception that no operation handles reaches the default error report
// (RelatarExcecao, at the handler's boundary ExecutarProtegido), which shows its text while the window
// stays usable.

#include <QString>

#include <exception>

class QWidget;

// Warning icon, OK.
void MensagemAviso(const QString& Texto, QWidget* Pai = nullptr);
// Question icon, Yes and No; true for Yes. Yes is the default button unless SimPadrao is false.
bool MensagemPergunta(const QString& Texto, QWidget* Pai = nullptr, bool SimPadrao = true);
// Information icon, OK.
void MensagemInformacao(const QString& Texto, QWidget* Pai = nullptr);
// The default error report's box: error icon, OK.
void MensagemErro(const QString& Texto, QWidget* Pai = nullptr);

// The silent cancellation. It is not a std::runtime_error, so handlers of errors let it pass.
class EVornCancelamento : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada"; }
};

[[noreturn]] void CancelarSilenciosamente();
