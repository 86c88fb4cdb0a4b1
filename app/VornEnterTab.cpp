#include "app/VornEnterTab.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace {

QObject* ExigeDono(QObject* AOwner) {
    if (!AOwner) throw std::runtime_error("TVornEnterTab.Owner não informado");
    return AOwner;
}

// The next control after Ativo, in the form's tab order, that takes the focus with Tab.
void FocarProximo(QWidget* Form, QWidget* Ativo) {
    for (QWidget* w = Ativo->nextInFocusChain(); w && w != Ativo; w = w->nextInFocusChain()) {
        if (w->window() == Form && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isEnabled() && w->isVisibleTo(Form)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

TVornEnterTab::TVornEnterTab(QObject* AOwner) : QObject(ExigeDono(AOwner)) {}

TVornEnterTab::~TVornEnterTab() {
    // A form on its way out has no use for its old handler any more (its key preview goes with it).
    if (fLembrado && fForm) {
        fForm->SetKeyPreview(fOldKeyPreview);
        fForm->SetOnKeyPress(fOldKeyPress);
    }
}

void TVornEnterTab::SetEnterAsTab(bool Value) {
    if (Value == fEnterAsTab) return;
    if (Value && !fLembrado) {
        QWidget* Form = nullptr;
        for (QObject* o = parent(); o && !Form; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) Form = w;
        if (!Form) throw std::runtime_error("Não foi possível encontrar o Form Pai para TVornEnterTab");
        fForm = TVornKeyPreview::Of(Form);
        fOldKeyPreview = fForm->KeyPreview();
        fOldKeyPress = fForm->OnKeyPress();
        fLembrado = true;
    }
    fEnterAsTab = Value;
    if (!fForm) return;
    if (Value) {
        fForm->SetKeyPreview(true);
        fForm->SetOnKeyPress([this](QWidget* Sender, QChar& Key) { KeyPress(Sender, Key); });
    } else {
        fForm->SetKeyPreview(fOldKeyPreview);
        fForm->SetOnKeyPress(fOldKeyPress);
    }
}

void TVornEnterTab::KeyPress(QWidget* Sender, QChar& Key) {
    std::exception_ptr Erro;
    try {
        if (Sender && Sender->isWindow() && Key == QLatin1Char('\r')) {
            QWidget* Ativo = fUseScreenControl ? QApplication::focusWidget() : Sender->focusWidget();
            auto* Botao = qobject_cast<QPushButton*>(Ativo);
            if (Botao && fAllowDefault)
                Botao->click();
            else if (Ativo)
                FocarProximo(Ativo->window(), Ativo);
        }
    } catch (...) {
        Erro = std::current_exception();
    }
    // The form's own handler runs in every case, then Enter is consumed.
    if (fOldKeyPress) fOldKeyPress(Sender, Key);
    if (Key == QLatin1Char('\r')) Key = QChar();
    if (Erro) std::rethrow_exception(Erro);
}
