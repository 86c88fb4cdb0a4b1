#pragma once
// The base window of the program's secondary windows: a fixed border without border buttons, centred
// on the screen, 613 by 407 unless the derived window says otherwise, with Panel1 (41 high, across the
// top, for the window's controls and its "     Sair [ESC]" button) and Panel2 filling the rest.
//
// Keys: the window sees every key first (TVornKeyPreview). F3 starts the system calculator, Esc acts
// as the window's "     Sair [ESC]" (Sair), and Enter moves the focus to the next control while the
// focused control still receives the key. A derived window that handles keys overrides FormKeyDown or
// FormKeyPress and calls the base first.
//
// Derived windows: either build on the base form's panels (Panel1(), Panel2()), or pass TSemPaineis
// and lay out the whole window in their own Designer form with frames named Panel1 and Panel2.
// Shown modally with exec(); closing ends the modal loop, and the opener destroys the window.

#include <QDialog>
#include <QFrame>

#include <memory>

class QAbstractButton;
namespace Ui {
class frmModelo;
}

class TfrmModelo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModelo(QWidget* Parent = nullptr);
    ~TfrmModelo() override;

    QFrame* Panel1() const;
    QFrame* Panel2() const;

    // Keeps the window on its screen: left and top edges not below 0, then right and bottom edges
    // not past the screen's (so a window wider than the screen ends with a negative left edge).
    // Runs after every move.
    void ManterNaTela();

protected:
    struct TSemPaineis {};
    TfrmModelo(QWidget* Parent, TSemPaineis);

    // Base key handlers: F3 and Esc (consumed), Enter (moves the focus, not consumed).
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    virtual void FormKeyPress(QChar& Key);
    // What "     Sair [ESC]" does: closes the window.
    virtual void Sair();
    // Gives a button the caption "     Sair [ESC]", the hint "SAIR [ESC]" and the action Sair.
    void LigarBotaoSair(QAbstractButton* Botao);

    void showEvent(QShowEvent* Evento) override;
    void moveEvent(QMoveEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;

private:
    void Iniciar();

    std::unique_ptr<Ui::frmModelo> ui;
    bool fCentralizado = false;
    bool fAjustando = false;
};

// Starts the system calculator without waiting for it (the first of gnome-calculator, kcalc,
// galculator and xcalc found on the PATH); does nothing when there is none.
void AbrirCalculadora();
