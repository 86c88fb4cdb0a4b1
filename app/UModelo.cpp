/*
 * Base behaviour of the program's secondary dialogs. Construction either builds the base form or
 * leaves the layout to the derived window, then installs the window's key preview with the F3, Esc
 * and Enter handlers. The first show fixes the size and centres the window, and every later move
 * keeps it on its screen. Panels are found by object name, so both constructors work as long as
 * frames named Panel1 and Panel2 exist.
 */
#include "app/UModelo.h"

#include "app/VornApplication.h"
#include "app/VornKeyPreview.h"
#include "impressao/VornFormato.h"
#include "ui_UModelo.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

// The base form is built before Iniciar, and ui keeps it for the window's whole life.
TfrmModelo::TfrmModelo(QWidget* Parent) : QDialog(Parent), ui(std::make_unique<Ui::frmModelo>()) {
    ui->setupUi(this);
    Iniciar();
}

// ui stays empty here, so Panel1 and Panel2 find the derived form's frames by their names.
TfrmModelo::TfrmModelo(QWidget* Parent, TSemPaineis) : QDialog(Parent) {
    Iniciar();
}

TfrmModelo::~TfrmModelo() = default;

void TfrmModelo::Iniciar() {
    AjustarFormatoRegional();
    // The window gets a title bar with no minimise, maximise or close buttons; Esc and the "Sair"
    // button are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    TVornKeyPreview* Teclas = TVornKeyPreview::Of(this);
    Teclas->SetKeyPreview(true);
    // The lambdas call the virtual handlers, so a derived window's overrides take effect.
    Teclas->SetOnKeyDown(
        [this](QWidget*, int& Key, Qt::KeyboardModifiers Shift) { FormKeyDown(Key, Shift); });
    Teclas->SetOnKeyPress([this](QWidget*, QChar& Key) { FormKeyPress(Key); });
}

QFrame* TfrmModelo::Panel1() const {
    return findChild<QFrame*>(QStringLiteral("Panel1"));
}

QFrame* TfrmModelo::Panel2() const {
    return findChild<QFrame*>(QStringLiteral("Panel2"));
}

void TfrmModelo::FormKeyDown(int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_F3) {
        AbrirCalculadora();
        // A Key of 0 tells the preview the key was consumed, so the focused control never sees F3.
        Key = 0;
    } else if (Key == Qt::Key_Escape) {
        // The key is cleared before Sair, so it stays consumed whatever Sair does.
        Key = 0;
        Sair();
    }
}

void TfrmModelo::FormKeyPress(QChar& Key) {
    // This runs after the control has handled Enter, and the key is not consumed.
    if (Key == QLatin1Char('\r')) focusNextChild();
}

void TfrmModelo::Sair() {
    close();
}

void TfrmModelo::LigarBotaoSair(QAbstractButton* Botao) {
    Botao->setText(QStringLiteral("     Sair [ESC]"));
    Botao->setToolTip(QStringLiteral("SAIR [ESC]"));
    // Protegido makes an exception from Sair, or from an override, end here rather than in Qt's
    // click handling.
    connect(Botao, &QAbstractButton::clicked, this, Protegido([this] { Sair(); }));
}

void TfrmModelo::showEvent(QShowEvent* Evento) {
    // Only the first show fixes and centres the window; later shows keep its size and position.
    if (!fCentralizado) {
        // The border is fixed: the operator cannot resize the window.
        setFixedSize(size());
        if (QScreen* Tela = screen()) {
            QRect r = frameGeometry();
            // The whole frame, title bar included, is centred on the screen's area left free by
            // task bars.
            r.moveCenter(Tela->availableGeometry().center());
            move(r.topLeft());
        }
        fCentralizado = true;
    }
    QDialog::showEvent(Evento);
}

void TfrmModelo::moveEvent(QMoveEvent* Evento) {
    QDialog::moveEvent(Evento);
    // This runs after the base handler, so frameGeometry already holds the new position.
    ManterNaTela();
}

void TfrmModelo::ManterNaTela() {
    QScreen* Tela = screen();
    // The move below raises moveEvent again, and fAjustando stops that recursion.
    if (!Tela || fAjustando) return;
    const QRect t = Tela->geometry();
    const QRect j = frameGeometry();
    int Left = j.left() - t.left();
    int Top = j.top() - t.top();
    if (Left < 0) Left = 0;
    if (Top < 0) Top = 0;
    // Example: on a 1024-wide screen, a 613-wide window at left 600 gives 1024-600-613 = -189, so
    // Left becomes 411.
    if (t.width() - Left - j.width() < 0) Left = t.width() - j.width();
    if (t.height() - Top - j.height() < 0) Top = t.height() - j.height();
    // The window moves only when it was clamped, so a window already on screen raises no extra
    // move.
    if (Left != j.left() - t.left() || Top != j.top() - t.top()) {
        fAjustando = true;
        move(t.left() + Left, t.top() + Top);
        fAjustando = false;
    }
}

void TfrmModelo::keyPressEvent(QKeyEvent* Evento) {
    // Enter and Esc mean what the window's key handlers make of them, never a dialog's default button
    // or its rejection.
    switch (Evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // QWidget's handler skips QDialog's default-button and reject handling.
        QWidget::keyPressEvent(Evento);
        break;
    default:
        QDialog::keyPressEvent(Evento);
    }
}

void AbrirCalculadora() {
    // The programs are tried in this order, and the first one found is started.
    for (const char* Nome : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString Programa = QStandardPaths::findExecutable(QString::fromLatin1(Nome));
        if (!Programa.isEmpty()) {
            QProcess::startDetached(Programa, {});
            return;
        }
    }
}
