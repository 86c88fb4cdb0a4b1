// The base window, the Enter-as-Tab component, the message boxes, the default error report and the
// silent cancellation, driven as real windows offscreen.

#include "app/UModelo.h"
#include "app/VornApplication.h"
#include "app/VornEnterTab.h"
#include "app/VornMensagens.h"
#include "tests/app/Caixas.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A base window with a few controls in its panels, as a derived window has them.
class TfrmTeste : public TfrmModelo {
public:
    // The controls are created in member initializers, before the constructor body builds the
    // layouts that take them. Each is parented to one of the base window's panels, so Qt deletes
    // them together with the window.
    QLineEdit* Campo1 = new QLineEdit(Panel2());
    QLineEdit* Campo2 = new QLineEdit(Panel2());
    QPushButton* Falha = new QPushButton(QStringLiteral("Falha"), Panel1());
    QToolButton* BotaoSair = new QToolButton(Panel1());
    // Counts the returnPressed signals of Campo1, so a test can tell that the field itself saw
    // Enter even when the focus moved on.
    int Enters = 0;

    TfrmTeste() {
        auto* l = new QHBoxLayout(Panel2());
        l->addWidget(Campo1);
        l->addWidget(Campo2);
        auto* t = new QHBoxLayout(Panel1());
        t->addWidget(Falha);
        t->addWidget(BotaoSair);
        // Makes BotaoSair the base window's exit button: the shape test checks the caption and
        // tooltip it then has, and the Esc test clicks it to close the window.
        LigarBotaoSair(BotaoSair);
        QObject::connect(Campo1, &QLineEdit::returnPressed, [this] { ++Enters; });
    }
};

// Shows the window and waits until the window system reports it active, then sets the focus and
// flushes pending events, so that key clicks sent afterwards reach Foco. ASSERT_TRUE in a void
// helper only returns from the helper on failure; the calling test goes on.
void Mostrar(QWidget& w, QWidget* Foco) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Foco->setFocus();
    QCoreApplication::processEvents();
}

} // namespace

TEST(BaseWindow, HasTheFixedShapePanelsAndExitButton) {
    TfrmTeste w;
    Mostrar(w, w.Campo1);
    // Equal minimum and maximum sizes mean the 613 x 407 window cannot be resized by its border.
    EXPECT_EQ(w.size(), QSize(613, 407));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed border";
    const Qt::WindowFlags f = w.windowFlags();
    // None of the close, system-menu or minimise/maximise hint bits may be set, so the title bar
    // offers none of those buttons.
    EXPECT_FALSE(f & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(w.Panel1()->objectName(), QStringLiteral("Panel1"));
    EXPECT_EQ(w.Panel1()->height(), 41);
    // QRect's bottom() is inclusive, so height - 1 means the lower panel reaches the window's last
    // pixel row.
    EXPECT_EQ(w.Panel2()->geometry().bottom(), w.height() - 1);
    EXPECT_EQ(w.BotaoSair->text(), QStringLiteral("     Sair [ESC]"));
    EXPECT_EQ(w.BotaoSair->toolTip(), QStringLiteral("SAIR [ESC]"));
    // The frame is centred on the screen's available area, which excludes task bars, not on its
    // full geometry.
    EXPECT_EQ(w.frameGeometry().center(), w.screen()->availableGeometry().center());
}

TEST(BaseWindow, EnterMovesTheFocusOnAndTheFieldStillGetsTheKey) {
    TfrmTeste w;
    Mostrar(w, w.Campo1);
    // keyClicks sends each character as its own key press, which checks that the Enter-as-Tab
    // handling lets ordinary keys through.
    QTest::keyClicks(w.Campo1, "abc");
    EXPECT_EQ(w.Campo1->text(), QStringLiteral("abc")) << "ordinary keys reach the field";
    // A single Enter both fires the field's returnPressed, which makes Enters 1, and moves the
    // focus to Campo2, the next control in tab order.
    QTest::keyClick(w.Campo1, Qt::Key_Return);
    EXPECT_EQ(w.Enters, 1);
    EXPECT_EQ(QApplication::focusWidget(), w.Campo2);
    EXPECT_TRUE(w.isVisible()) << "Enter is no dialog's default button";
}

TEST(BaseWindow, EscAndTheExitButtonCloseTheModalWindow) {
    TfrmTeste w;
    // exec() blocks in its own event loop, so the key is sent from a zero-delay timer that fires
    // once that loop runs. Esc rejects the dialog, and exec() returns QDialog::Rejected.
    QTimer::singleShot(0, [&] {
        w.Campo1->setFocus();
        QTest::keyClick(w.Campo1, Qt::Key_Escape);
    });
    EXPECT_EQ(w.exec(), QDialog::Rejected);
    EXPECT_FALSE(w.isVisible());

    TfrmTeste w2;
    // Same pattern for the exit button. Its return code is not checked here, only that the window
    // is hidden afterwards.
    QTimer::singleShot(0, [&] { w2.BotaoSair->click(); });
    w2.exec();
    EXPECT_FALSE(w2.isVisible());
}

TEST(BaseWindow, F3StartsTheCalculatorWithoutWaitingWhenThereIsOne) {
    // A fake calculator on a temporary PATH sleeps 2 s before creating the marker file. A window
    // that waited for it would take well over 1500 ms to return from the F3 key.
    QTemporaryDir Pasta;
    const QString Marca = Pasta.filePath("aberta");
    const QString Calc = Pasta.filePath("gnome-calculator");
    QFile f(Calc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script calls sleep and touch by absolute path, because PATH is replaced by the temporary
    // folder alone while it runs.
    f.write("#!/bin/sh\n/usr/bin/sleep 2\n/usr/bin/touch '" + Marca.toUtf8() + "'\n");
    f.close();
    // Owner read, write and execute bits: without the execute bit the file could not be started
    // from the PATH.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray Path = qgetenv("PATH");

    TfrmTeste w;
    Mostrar(w, w.Campo1);
    // PATH is changed only after the window is shown and only around the F3 presses. The saved
    // value is put back after the second press.
    qputenv("PATH", QFile::encodeName(Pasta.path()));
    QElapsedTimer Relogio;
    Relogio.start();
    QTest::keyClick(w.Campo1, Qt::Key_F3);
    EXPECT_LT(Relogio.elapsed(), 1500) << "the window does not wait for the calculator";
    // Waits up to 10 s for the marker, which proves that the script really ran past its 2 s sleep.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Marca), 10000);

    // With the script gone there is no calculator on the PATH. The window must stay open, and F3
    // must not have typed anything into the field.
    QFile::remove(Calc);
    QTest::keyClick(w.Campo1, Qt::Key_F3); // none on the PATH: nothing happens
    qputenv("PATH", Path);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Campo1->text(), QString());
}

TEST(BaseWindow, AWindowMovedOffTheScreenComesBack) {
    TfrmTeste w;
    Mostrar(w, w.Campo1);
    // Tela is the full screen geometry, not the available area, and the expected positions below
    // are clamped against it.
    const QRect Tela = w.screen()->geometry();
    const int L = w.frameGeometry().width(), A = w.frameGeometry().height();
    // Each case moves the window to para and expects its frame's top-left at fica. A negative
    // coordinate becomes 0, a position past the far edge is pulled back to screen size minus frame
    // size, and a position that fits is kept. For example, on a 1024-wide screen with a 620-wide
    // frame, x = 454 comes back to 404.
    struct Caso {
        QPoint para, fica;
    };
    const Caso casos[] = {
        {{-30, 40}, {0, 40}},
        {{40, -25}, {40, 0}},
        {{-30, -25}, {0, 0}},
        {{Tela.width() - L + 50, 60}, {Tela.width() - L, 60}},
        {{70, Tela.height() - A + 80}, {70, Tela.height() - A}},
        {{Tela.width(), Tela.height()}, {Tela.width() - L, Tela.height() - A}},
        {{20, 30}, {20, 30}},
    };
    for (const Caso& c : casos) {
        w.move(c.para);
        // QTRY_COMPARE keeps processing events and retries up to its timeout, so a correction made
        // in response to the move is seen.
        QTRY_COMPARE(w.frameGeometry().topLeft(), c.fica);
    }

    // Wider than the screen: the right edge wins, so the left edge ends below 0.
    TfrmTeste Larga;
    // Resized before Mostrar, so the window is shown at this size, which is 200 wider than the
    // screen and therefore fits at no position.
    Larga.resize(Tela.width() + 200, 300);
    Mostrar(Larga, Larga.Campo1);
    // A start inside the screen and one left of it end at the same negative x. This shows that the
    // right-edge correction has the last word over the left-edge one.
    for (const QPoint p : {QPoint(50, 10), QPoint(-80, 10)}) {
        Larga.move(p);
        QTRY_COMPARE(Larga.frameGeometry().topLeft(),
                     QPoint(Tela.width() - Larga.frameGeometry().width(), 10));
        EXPECT_LT(Larga.frameGeometry().left(), 0);
    }
}

namespace {

// A plain window (not a base window) with the controls the main window has kinds of.
struct TFormEnterTab {
    // Form is declared first, so it is built before the controls that take it as parent. It
    // deletes them when the struct is destroyed.
    QWidget Form;
    QLineEdit* Campo = new QLineEdit(&Form);
    // A check box with the main window's bar-code caption, used to show that Enter does not toggle
    // a check box.
    QCheckBox* Caixa = new QCheckBox(QStringLiteral("Gerar Código de Barras"), &Form);
    QLineEdit* Outro = new QLineEdit(&Form);
    QPushButton* Botao = new QPushButton(QStringLiteral("Botão"), &Form);
    // A tool button standing for the program's own buttons. StrongFocus lets it take focus by Tab
    // and by click, so it sits in the Enter order.
    QToolButton* Proprio = new QToolButton(&Form);
    int Cliques = 0, Proprios = 0;
    TFormEnterTab() {
        auto* l = new QHBoxLayout(&Form);
        for (QWidget* w : std::initializer_list<QWidget*>{Campo, Caixa, Outro, Botao, Proprio})
            l->addWidget(w);
        Proprio->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(Botao, &QPushButton::clicked, [this] { ++Cliques; });
        QObject::connect(Proprio, &QToolButton::clicked, [this] { ++Proprios; });
    }
};

} // namespace

TEST(EnterTab, EnterMovesTheFocusWithoutTogglingACheckBoxAndPressesPushButtonsOnly) {
    TFormEnterTab t;
    // Parented to the form, which deletes it. SetEnterAsTab(true) makes Enter act as Tab within
    // this form.
    auto* EnterTab = new TVornEnterTab(&t.Form);
    EnterTab->SetEnterAsTab(true);
    Mostrar(t.Form, t.Caixa);
    // Runs with the box unchecked and then checked: Enter on it must move the focus to Outro and
    // leave its state as it was.
    for (bool Marcada : {false, true}) {
        t.Caixa->setChecked(Marcada);
        t.Caixa->setFocus();
        QTest::keyClick(t.Caixa, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), t.Outro);
        EXPECT_EQ(t.Caixa->isChecked(), Marcada);
    }
    // Key_Enter, the keypad key, moves the focus the same way as Key_Return.
    QTest::keyClick(t.Outro, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), t.Botao);
    // AllowDefault is on at this point, so Enter on a QPushButton clicks it and leaves the focus
    // on it.
    QTest::keyClick(t.Botao, Qt::Key_Return);
    EXPECT_EQ(t.Cliques, 1) << "AllowDefault presses the push button";
    EXPECT_EQ(QApplication::focusWidget(), t.Botao);

    // With AllowDefault off, Enter on the push button no longer clicks it; it is treated as Tab
    // and moves on to Proprio.
    EnterTab->SetAllowDefault(false);
    QTest::keyClick(t.Botao, Qt::Key_Return);
    EXPECT_EQ(t.Cliques, 1);
    EXPECT_EQ(QApplication::focusWidget(), t.Proprio);
    EnterTab->SetAllowDefault(true);
    // Even with AllowDefault back on, the tool button is not clicked. Enter steps past the last
    // control and round to Campo.
    QTest::keyClick(t.Proprio, Qt::Key_Return);
    EXPECT_EQ(t.Proprios, 0) << "the program's own buttons are no push buttons";
    EXPECT_EQ(QApplication::focusWidget(), t.Campo) << "round the tab order";

    // The field's own Enter handling comes first; the focus then moves on from wherever it left it.
    QObject::connect(t.Campo, &QLineEdit::returnPressed, [&] { t.Outro->setFocus(); });
    // The field's returnPressed handler moves the focus to Outro first. Enter-as-Tab then steps
    // from Outro rather than from Campo, so the focus ends on Botao.
    QTest::keyClick(t.Campo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t.Botao);
}

TEST(EnterTab, TheFormsOwnHandlerStillRunsAndComesBackWhenSwitchedOffOrDestroyed) {
    TFormEnterTab t;
    // The key-preview object of the form. Its OnKeyPress handler stands for the form's own handler
    // here and logs each key, with Enter logged as 'R'.
    TVornKeyPreview* Teclas = TVornKeyPreview::Of(&t.Form);
    QString Vistas;
    Teclas->SetOnKeyPress([&](QWidget*, QChar& Key) { Vistas += Key == '\r' ? QChar('R') : Key; });
    Mostrar(t.Form, t.Campo);

    auto* EnterTab = new TVornEnterTab(&t.Form);
    EnterTab->SetEnterAsTab(true);
    // Switching Enter-as-Tab on turns the form's key preview on. The handler set earlier must
    // still receive the keys.
    EXPECT_TRUE(Teclas->KeyPreview());
    QTest::keyClick(t.Campo, Qt::Key_Return);
    QTest::keyClick(t.Outro, Qt::Key_X);
    EXPECT_EQ(Vistas, QStringLiteral("Rx")) << "the form's handler gets every key";
    // Enter in Campo moved the focus to Caixa, the next control, while the handler still logged it
    // as 'R' before the x.
    EXPECT_EQ(QApplication::focusWidget(), t.Caixa);

    // Switched off again, key preview goes back to off, since the form did not have it on by
    // itself.
    EnterTab->SetEnterAsTab(false);
    EXPECT_FALSE(Teclas->KeyPreview());
    EnterTab->SetEnterAsTab(true);
    // Deleting the component while it is on also turns key preview off and puts the form's handler
    // back. The handler is called directly here with 'z' to show it is the original one.
    delete EnterTab;
    EXPECT_FALSE(Teclas->KeyPreview());
    QChar k('z');
    Teclas->OnKeyPress()(&t.Form, k);
    EXPECT_EQ(Vistas, QStringLiteral("Rxz")) << "the form's own handler is back";

    // The form's own key preview, once on, stays on.
    Teclas->SetKeyPreview(true);
    // Owned by a field instead of the form, SetEnterAsTab(true) still succeeds because the field
    // sits inside the form. Switching it off must not clear a key preview that the form had set
    // itself.
    auto* Outro = new TVornEnterTab(t.Campo);
    Outro->SetEnterAsTab(true);
    Outro->SetEnterAsTab(false);
    EXPECT_TRUE(Teclas->KeyPreview());
}

// The constructor throws on a null owner. An owner that is no widget inside a form is accepted,
// and switching to false changes nothing, until Enter-as-Tab is switched on.
TEST(EnterTab, FailsWithoutOwnerOrForm) {
    try {
        TVornEnterTab e(nullptr);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "TVornEnterTab.Owner não informado");
    }
    QObject SemForm;
    auto* e = new TVornEnterTab(&SemForm);
    e->SetEnterAsTab(false); // the value it has: nothing to do
    try {
        e->SetEnterAsTab(true);
        FAIL();
    } catch (const std::runtime_error& erro) {
        EXPECT_STREQ(erro.what(), "Não foi possível encontrar o Form Pai para TVornEnterTab");
    }
}

// ComCaixas runs the lambda, answers each message box in turn with the listed buttons and returns
// what each box showed.
TEST(Messages, BoxesAreCaptionedAtencaoWithTheirIconsAndButtons) {
    bool Resposta = true;
    auto Vistas = ComCaixas(
        [&] {
            MensagemAviso("Não há produto selecionado");
            MensagemInformacao("Não foi possível conectar ao banco de dados");
            // The third box is answered No, so MensagemPergunta returns false; the Yes answer
            // further down gives true.
            Resposta = MensagemPergunta("Fechar o sistema?");
        },
        {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::No});
    ASSERT_EQ(Vistas.size(), 3u);
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Warning);
    EXPECT_EQ(Vistas[0].Botoes, QStringList{"OK"});
    EXPECT_EQ(Vistas[1].Icone, QMessageBox::Information);
    EXPECT_EQ(Vistas[2].Icone, QMessageBox::Question);
    EXPECT_EQ(Vistas[2].Texto, QStringLiteral("Fechar o sistema?"));
    // The question box shows Sim and Não with accelerators instead of the default Yes and No
    // texts.
    EXPECT_TRUE(Vistas[2].Botoes.contains("&Sim") && Vistas[2].Botoes.contains("&Não"));
    for (const auto& v : Vistas)
        EXPECT_EQ(v.Titulo, QStringLiteral("Atenção"));
    EXPECT_FALSE(Resposta);
    ComCaixas([&] { Resposta = MensagemPergunta("Importar todos os registros?"); }, {QMessageBox::Yes});
    EXPECT_TRUE(Resposta);
}

// An exception thrown from a slot is reported in one critical "Atenção" box with the exception's
// text, and the window stays usable afterwards.
TEST(ErrorReport, AnUnhandledErrorIsShownAndTheWindowStaysUsable) {
    TfrmTeste w;
    int Vezes = 0;
    QObject::connect(w.Falha, &QPushButton::clicked, [&] {
        ++Vezes;
        throw std::runtime_error("Porta de comunicação não encontrada: COM9");
    });
    QObject::connect(w.Campo1, &QLineEdit::returnPressed,
                     [] { throw std::runtime_error("Unknown column 'ABC' in 'where clause'"); });
    Mostrar(w, w.Campo1);

    // The slot throws, yet mouseClick returns normally and exactly one box appears.
    auto Vistas = ComCaixas([&] { QTest::mouseClick(w.Falha, Qt::LeftButton); });
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Porta de comunicação não encontrada: COM9"));
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Critical);
    EXPECT_EQ(Vistas[0].Titulo, QStringLiteral("Atenção"));
    EXPECT_TRUE(w.isVisible());
    // A second click runs the slot again, so the first exception left nothing stuck.
    ComCaixas([&] { QTest::mouseClick(w.Falha, Qt::LeftButton); });
    EXPECT_EQ(Vezes, 2) << "the window still works";

    // An error in a field's own Enter handling ends the key: the focus stays in the field.
    w.Campo1->setFocus();
    // The exception thrown inside returnPressed stops the Enter before the focus moves to Campo2.
    Vistas = ComCaixas([&] { QTest::keyClick(w.Campo1, Qt::Key_Return); });
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Unknown column 'ABC' in 'where clause'"));
    EXPECT_EQ(w.focusWidget(), w.Campo1);
    // Campo1 was empty before, so "ok" shows that typing still reaches the field after the error.
    QTest::keyClicks(w.Campo1, "ok");
    EXPECT_EQ(w.Campo1->text(), QStringLiteral("ok"));
}

// CancelarSilenciosamente throws out of the caller's loop, and the default report shows no box for
// it.
TEST(ErrorReport, ASilentCancellationEndsTheCallersLoopAndShowsNothingMore) {
    TfrmTeste w;
    int Linhas = 0;
    auto Inserir = [&](int Linha) {
        // At row 3 the warning is shown and the cancellation is thrown before ++Linhas. Rows 0 to
        // 2 are counted and rows 3 to 9 never run, so Linhas ends at 3.
        if (Linha == 3) {
            MensagemAviso("Por favor, informar a quantidade da etiqueta");
            CancelarSilenciosamente();
        }
        ++Linhas;
    };
    QObject::connect(w.Falha, &QPushButton::clicked, [&] {
        for (int i = 0; i < 10; ++i)
            Inserir(i);
    });
    Mostrar(w, w.Campo1);
    auto Vistas = ComCaixas([&] { QTest::mouseClick(w.Falha, Qt::LeftButton); });
    EXPECT_EQ(Linhas, 3) << "the rows before the cancelled one are done, none after";
    ASSERT_EQ(Vistas.size(), 1u) << "only the operation's own warning";
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Warning);
    EXPECT_TRUE(w.isVisible());

    // Outside any event (a start-up step), the report is the same.
    Vistas = ComCaixas([] {
        // The catch-all hands the cancellation to RelatarExcecao directly, as a start-up step
        // would. No box may appear.
        try {
            CancelarSilenciosamente();
        } catch (...) {
            RelatarExcecao();
        }
    });
    EXPECT_TRUE(Vistas.empty());
}
