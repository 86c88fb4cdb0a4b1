/*
 * Every message box goes through one helper, which picks a parent, sets the "Atenção" caption,
 * relabels Yes and No in Portuguese and runs the box modally. The public functions differ only in
 * icon and buttons. CancelarSilenciosamente shows nothing and throws EVornCancelamento.
 */
#include "app/VornMensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

const QString kCaption = QStringLiteral("Atenção");

QMessageBox::StandardButton Mostrar(QMessageBox::Icon Icone, const QString& Texto, QWidget* Pai,
                                    QMessageBox::StandardButtons Botoes, bool SimPadrao = true) {
    // Without a parent, the box attaches to the open modal dialog, or else to the active window,
    // so it appears over what the operator is using. If both are null, the box has no parent.
    if (!Pai)
        Pai = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                : QApplication::activeWindow();
    QMessageBox Caixa(Icone, kCaption, Texto, Botoes, Pai);
    if (auto* b = Caixa.button(QMessageBox::Yes)) b->setText(QStringLiteral("&Sim"));
    if (auto* b = Caixa.button(QMessageBox::No)) b->setText(QStringLiteral("&Não"));
    // A default button is set only when Yes is present. With SimPadrao false, No is the default,
    // so Enter answers No.
    if (Botoes & QMessageBox::Yes) Caixa.setDefaultButton(SimPadrao ? QMessageBox::Yes : QMessageBox::No);
    return QMessageBox::StandardButton(Caixa.exec());
}

} // namespace

void MensagemAviso(const QString& Texto, QWidget* Pai) {
    Mostrar(QMessageBox::Warning, Texto, Pai, QMessageBox::Ok);
}

bool MensagemPergunta(const QString& Texto, QWidget* Pai, bool SimPadrao) {
    // Any answer other than Yes, such as No or closing the box, gives false.
    return Mostrar(QMessageBox::Question, Texto, Pai, QMessageBox::Yes | QMessageBox::No, SimPadrao) ==
           QMessageBox::Yes;
}

void MensagemInformacao(const QString& Texto, QWidget* Pai) {
    Mostrar(QMessageBox::Information, Texto, Pai, QMessageBox::Ok);
}

void MensagemErro(const QString& Texto, QWidget* Pai) {
    Mostrar(QMessageBox::Critical, Texto, Pai, QMessageBox::Ok);
}

void CancelarSilenciosamente() {
    throw EVornCancelamento();
}
