// The main window's print tab against the private store: the product search, adding products to the
// label list, the grid and its keys.

#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/support/RestauraLoja.h"

#include "app/VornMensagens.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace {

// The main window is opened on the private store, and the code, price and quantity fields and the
// grid are looked up by object name. A missing control fails the test through Controle and leaves
// a null pointer.
class ListaEtiquetas : public JanelaPrincipal {
protected:
    std::unique_ptr<TfrmPrincipalTeste> w;
    QLineEdit *Codigo = nullptr, *Preco = nullptr, *Quantidade = nullptr;
    QTableView* Grade = nullptr;

    void SetUp() override {
        JanelaPrincipal::SetUp();
        w = Abrir();
        Codigo = Controle<QLineEdit>(*w, "edtCodProd");
        Preco = Controle<QLineEdit>(*w, "edtPr");
        Quantidade = Controle<QLineEdit>(*w, "edtQt");
        Grade = Controle<QTableView>(*w, "DBGrid1");
    }

    // Setting the focus first sends the key through the window's Enter handling from that control,
    // as when the operator presses it there.
    static void Enter(QWidget* c) {
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Return);
    }
    // Search with Enter in the code field, as the operator does.
    void Procurar(int Tipo, const QString& Texto) {
        // The cases below use type 0 for internal codes, type 1 for bar codes and type 2 for text
        // codes.
        w->SetTipoProcura(Tipo);
        Codigo->setText(Texto);
        Enter(Codigo);
    }
    // Returns -1 when the product query has no current record, so "nothing found" compares as a
    // number; otherwise it returns the codprod column.
    int ProdutoAtual() const { return w->qryProduto.isValid() ? w->qryProduto.value("codprod").toInt() : -1; }
    // Finds a product, sets price and quantity and presses Enter in the quantity field.
    std::vector<TCaixaVista> Adicionar(const QString& Cod, const QString& Pr, const QString& Qt) {
        Procurar(0, Cod);
        Preco->setText(Pr);
        Quantidade->setText(Qt);
        return ComCaixas([&] { Enter(Quantidade); });
    }
};

} // namespace

// The window starts with the focus in the code field, so a code can be typed at once.
TEST_F(ListaEtiquetas, TheCodeFieldHasTheFocusAtStart) {
    EXPECT_EQ(QApplication::focusWidget(), Codigo);
}

TEST_F(ListaEtiquetas, EachSearchTypeFindsItsProductAndFillsThePrice) {
    struct Caso {
        int Tipo;
        QString Texto;
        int Produto; // -1: nothing found, the product search window opens
        QString Preco;
    };
    const Caso Casos[] = {
        {0, "3", 3, "4,99"},
        {0, " 36 ", 36, "129,90"},
        {0, "30", 30, "14,90"},           // the internal code ignores the deleted mark
        {1, "789-1234 5", 18, "2,29"},    // only the digits: an alternative code
        {1, "7891080001024", 3, "4,99"},  // ean13
        {1, "7891000900154", 15, "8,99"}, // one of two alternative codes
        {1, "7891200030187", -1, ""},     // deleted
        {1, "7896030070440", -1, ""},     // out of the range
        {1, "sem digitos", -1, ""},       // looks for "000"
        {2, "mol-01", 6, "4,29"},         // typed letters become capitals; first of two
        {2, "NAO-EXISTE", -1, ""},
    };
    // A failed search must open the product search window exactly once, and a hit must not open
    // it; a hit also fills the price field with the product's price.
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Texto.toStdString());
        // The price is reset before each case so that a failed search can be seen to leave it at
        // 0,00.
        Preco->setText("0,00");
        const int Antes = w->ProcProd;
        Procurar(c.Tipo, c.Texto);
        EXPECT_EQ(ProdutoAtual(), c.Produto);
        EXPECT_EQ(w->ProcProd - Antes, c.Produto < 0 ? 1 : 0);
        EXPECT_EQ(Preco->text(), c.Produto < 0 ? QStringLiteral("0,00") : c.Preco);
    }
    // The code field keeps the last text typed; a failed search does not clear it.
    EXPECT_EQ(Codigo->text(), QStringLiteral("NAO-EXISTE"));

    // The product line under the code field.
    Procurar(0, "10");
    // A search for internal code 10 fills the labels under the code field: description, unit,
    // stock and unit price, in comma format.
    EXPECT_EQ(Controle<QLabel>(*w, "lblDescricaoProduto")->text(), QStringLiteral("MAÇÃ FUJI"));
    EXPECT_EQ(Controle<QLabel>(*w, "lblUnd")->text(), QStringLiteral("KG"));
    EXPECT_EQ(Controle<QLabel>(*w, "lblQtEstoque")->text(), QStringLiteral("12,5"));
    EXPECT_EQ(Controle<QLabel>(*w, "lblPunit")->text(), QStringLiteral("9,98"));
}

// An empty or blank code is written back as "0" and searched. It finds nothing, and the product
// search window opens once each time.
TEST_F(ListaEtiquetas, EnterInAnEmptyCodeFieldSearchesCodeZeroAndOpensTheProductSearch) {
    for (const QString& Vazio : {QString(), QStringLiteral("   ")}) {
        const int Antes = w->ProcProd;
        Procurar(0, Vazio);
        EXPECT_EQ(Codigo->text(), QStringLiteral("0"));
        EXPECT_EQ(w->ProcProd - Antes, 1);
        EXPECT_EQ(ProdutoAtual(), -1);
    }
    // After the search Enter-as-Tab moves on to the price field.
    EXPECT_EQ(QApplication::focusWidget(), Preco);
}

// A code that is no number gives one critical box, and the product search window does not open.
// Product 3 from the earlier search is no longer current.
TEST_F(ListaEtiquetas, AnInternalCodeThatIsNoNumberIsReportedAndLeavesNoProduct) {
    Procurar(0, "3");
    auto Vistas = ComCaixas([&] { Procurar(0, "3 OR 1=1"); });
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Critical);
    EXPECT_EQ(ProdutoAtual(), -1);
    EXPECT_EQ(w->ProcProd, 0);
}

// Each case adds one row. The price text takes dots as thousands separators and the comma as the
// decimal point. The quantity keeps only its digits: "1,5" gives 15, "2 un" gives 2 and " 007 "
// gives 7.
TEST_F(ListaEtiquetas, AddingTakesTheProductThePriceTextAndTheDigitsOfTheQuantity) {
    struct Caso {
        QString Cod, Preco, Qt;
        double PRECO;
        int QTIMPRESSAO;
        QString DESCRICAO;
    };
    const Caso Casos[] = {
        {"3", "1.234,56", "1", 1234.56, 1, "ACUCAR REFINADO UNIAO 1KG"},
        {"27", "12,5", "1,5", 12.5, 15, "PAPEL HIGIENICO NEVE FOLHA DUPLA 12 ROLO"}, // 41 cut to 40
        {"39", "6,49", "2 un", 6.49, 2, "CONFEITO M M S CHOCOLATE  1 45G"},
        {"9", "16", " 007 ", 16, 7, "PAO FRANCES"},
        {"3", "1.234.567,89", "1", 1234567.89, 1, "ACUCAR REFINADO UNIAO 1KG"},     // every separator goes
        {"3", "999.999.999,99", "1", 999999999.99, 1, "ACUCAR REFINADO UNIAO 1KG"}, // nine digits
        {"3", " 0000000001,5 ", "1", 1.5, 1, "ACUCAR REFINADO UNIAO 1KG"}, // leading zeros do not count
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Cod.toStdString());
        // The row count before the addition; the new row must be the last one, and the current row
        // must move to it.
        const int Linha = w->ClientDataSet1().Count();
        EXPECT_TRUE(Adicionar(c.Cod, c.Preco, c.Qt).empty());
        ASSERT_EQ(w->ClientDataSet1().Count(), Linha + 1);
        const TVornRegistroEtiqueta& r = w->ClientDataSet1().Registros().back();
        EXPECT_EQ(r.CODPROD, c.Cod.toInt());
        EXPECT_DOUBLE_EQ(r.PRECO, c.PRECO);
        EXPECT_EQ(r.QTIMPRESSAO, c.QTIMPRESSAO);
        EXPECT_EQ(r.DESCRICAO, c.DESCRICAO);
        // Rows added by hand carry no EMBALAGEM value.
        EXPECT_FALSE(r.EMBALAGEM.has_value());
        EXPECT_EQ(w->LinhaAtual(), Linha);
        // Back to the code field, then Enter-as-Tab moves on from there.
        EXPECT_EQ(QApplication::focusWidget(), Preco);
    }
    // Row 0 is product 3 from the first case, and row 3 is product 9 from the fourth, which has no
    // bar code.
    const TVornListaEtiquetas& l = w->ClientDataSet1().Registros();
    EXPECT_EQ(l[0].BARRAS, QStringLiteral("7891080001024"));
    EXPECT_EQ(l[0].REFERENCIA, QStringLiteral("ACR-UN1"));
    EXPECT_EQ(l[3].BARRAS, QString()) << "a product without a bar code";

    // The grid shows the list with its formats.
    auto* m = Grade->model();
    // Column 3 is the price, with thousands dots and two decimals; column 4 is the quantity, 15 in
    // the second row; column 0 is the product code.
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("PREÇO"));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(m->index(1, 4).data().toString(), QStringLiteral("15"));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("3"));
}

TEST_F(ListaEtiquetas, ALongDescriptionShowsItsFirst50AndEntersTheListWithItsFirst40) {
    // 60 characters: the label under the code field shows the first 50, and the list row keeps the
    // first 40, with Ó written as O.
    const QString Descricao = QStringLiteral("ÓLEO DE SOJA REFINADO TIPO 1 GARRAFA PET 900ML CAIXA C 20 UN");
    ASSERT_EQ(Descricao.size(), 60);
    LojaTeste::TRestauraLoja Restaura;
    LojaTeste::Sql(QStringLiteral("update cadprod set descricao='%1' where codprod=9").arg(Descricao));
    EXPECT_TRUE(Adicionar("9", "16,90", "1").empty());
    EXPECT_EQ(Controle<QLabel>(*w, "lblDescricaoProduto")->text(), Descricao.left(50));
    ASSERT_EQ(w->ClientDataSet1().Count(), 1);
    EXPECT_EQ(w->ClientDataSet1()[0].DESCRICAO, QStringLiteral("OLEO DE SOJA REFINADO TIPO 1 GARRAFA PET"));
}

// A price of a million is shown with two thousands dots and is added without any box; it reads
// back as 1000000.
TEST_F(ListaEtiquetas, APriceOfAMillionIsShownAndAddedAsTheFieldShowsIt) {
    LojaTeste::TRestauraLoja Restaura;
    LojaTeste::Sql("update cadprod set punit=1000000 where codprod=3");
    Procurar(0, "3");
    EXPECT_EQ(Preco->text(), QStringLiteral("1.000.000,00"));
    Quantidade->setText("1");
    EXPECT_TRUE(ComCaixas([&] { Enter(Quantidade); }).empty());
    ASSERT_EQ(w->ClientDataSet1().Count(), 1);
    EXPECT_DOUBLE_EQ(w->ClientDataSet1()[0].PRECO, 1000000);
}

// Every case must be refused with one "Atenção" box and no row. A missing, non-numeric or zero
// quantity gives a warning, and the focus stays on the quantity field with its text selected. A
// bad price or an overlong quantity gives the critical box of the conversion error.
TEST_F(ListaEtiquetas, ARefusedQuantityOrPriceAddsNoRow) {
    struct Caso {
        QString Preco, Qt;
        QString Aviso; // empty: the conversion error of the default report
    };
    const Caso Casos[] = {
        {"4,99", "", "Por favor, informar a quantidade da etiqueta"},
        {"4,99", "un", "Por favor, informar a quantidade da etiqueta"},
        {"4,99", "0", "Por favor, informar a quantidade da etiqueta"},
        {"abc", "1", ""},
        {"1e308", "1", ""}, // a number, but no price
        {"1,5E3", "1", ""},
        {"-5,00", "1", ""}, // never negative
        {"+5,00", "1", ""},
        {"1234567890,00", "1", ""}, // ten digits
        {"1.234.567.890,00", "1", ""},
        {"1,234.5", "1", ""}, // a separator after the decimal comma
        {",", "1", ""},
        {"4,99", "99999999999", ""},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE((c.Preco + " / " + c.Qt).toStdString());
        auto Vistas = Adicionar("3", c.Preco, c.Qt);
        ASSERT_EQ(Vistas.size(), 1u);
        EXPECT_EQ(Vistas[0].Titulo, QStringLiteral("Atenção"));
        if (c.Aviso.isEmpty()) {
            EXPECT_EQ(Vistas[0].Icone, QMessageBox::Critical);
            // For "4,99" the failing value is the quantity 99999999999, so the text is not the
            // price's message and is not checked.
            if (c.Preco != "4,99") {
                EXPECT_EQ(Vistas[0].Texto, "'" + c.Preco + "' não é um valor de ponto flutuante válido");
            }
        } else {
            EXPECT_EQ(Vistas[0].Icone, QMessageBox::Warning);
            EXPECT_EQ(Vistas[0].Texto, c.Aviso);
            EXPECT_EQ(w->focusWidget(), Quantidade) << "the focus stays for a new quantity";
            EXPECT_EQ(Quantidade->selectedText(), Quantidade->text());
        }
        // The list stays empty across all the cases, since each one is refused.
        EXPECT_EQ(w->ClientDataSet1().Count(), 0);
    }
}

// With no product found, Enter in the quantity field gives one warning and adds nothing.
TEST_F(ListaEtiquetas, NoProductIsRefusedAndEndsACallersLoop) {
    Procurar(0, "0");
    Quantidade->setText("1");
    auto Vistas = ComCaixas([&] { Enter(Quantidade); });
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Não há produto selecionado"));
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Warning);

    // An import loop calling InserirProduto stops at the refused row.
    int Rodadas = 0;
    // Called directly, InserirProduto shows its warning and throws EVornCancelamento on its first
    // call. The loop never finishes a round, so Rodadas stays 0.
    ComCaixas([&] {
        EXPECT_THROW(
            {
                for (; Rodadas < 3; ++Rodadas)
                    w->InserirProduto();
            },
            EVornCancelamento);
    });
    EXPECT_EQ(Rodadas, 0);
    EXPECT_EQ(w->ClientDataSet1().Count(), 0);
}

// With the bar-code box on, the EAN_2 hook runs even though the quantity "nada" is then refused.
// With the box off, a valid addition does not run it.
TEST_F(ListaEtiquetas, TheBarCodeBoxRunsBeforeTheQuantityCheck) {
    Controle<QCheckBox>(*w, "CheckBox1")->setChecked(true);
    ComCaixas([&] { Adicionar("9", "16,90", "nada"); });
    EXPECT_EQ(w->EAN_2, 1);
    Controle<QCheckBox>(*w, "CheckBox1")->setChecked(false);
    Adicionar("9", "16,90", "1");
    EXPECT_EQ(w->EAN_2, 1);
}

TEST_F(ListaEtiquetas, TheSameProductTwiceDelAndClearingTheList) {
    for (const char* Cod : {"3", "3", "7", "12"})
        ASSERT_TRUE(Adicionar(Cod, "1,00", "1").empty());
    // Product 3 added twice gives two separate rows, not one merged row.
    EXPECT_EQ(w->ClientDataSet1().Count(), 4);
    EXPECT_EQ(w->ClientDataSet1().Registros()[0].CODPROD, w->ClientDataSet1().Registros()[1].CODPROD);

    auto Codigos = [&] {
        std::vector<int> r;
        for (const auto& e : w->ClientDataSet1().Registros())
            r.push_back(e.CODPROD);
        return r;
    };
    // Row 2, product 7, is made current, and Del in the grid removes it without a question box.
    w->SetLinhaAtual(2);
    Grade->setFocus();
    auto Vistas = ComCaixas([&] { QTest::keyClick(Grade, Qt::Key_Delete); });
    EXPECT_TRUE(Vistas.empty()) << "Del does not ask";
    EXPECT_EQ(Codigos(), (std::vector<int>{3, 3, 12}));

    // Clearing the list asks nothing, empties it and leaves no current row, which is -1.
    Vistas = ComCaixas([&] { Controle<QToolButton>(*w, "btnLimparLista")->click(); });
    EXPECT_TRUE(Vistas.empty());
    EXPECT_EQ(w->ClientDataSet1().Count(), 0);
    EXPECT_EQ(w->LinhaAtual(), -1);
    // Del on the empty list removes nothing and shows nothing.
    QTest::keyClick(Grade, Qt::Key_Delete); // nothing on an empty list
    EXPECT_EQ(w->ClientDataSet1().Count(), 0);
}

// Enter in an empty grid does not open the quantity editor.
TEST_F(ListaEtiquetas, TheGridOpensTheQuantityEditorAndGivesRowsWithoutCodeAnInternalOne) {
    Grade->setFocus();
    QTest::keyClick(Grade, Qt::Key_Return);
    EXPECT_EQ(w->EdicaoQtde, 0) << "nothing to edit in an empty list";

    ASSERT_TRUE(Adicionar("3", "4,99", "1").empty());
    ASSERT_TRUE(Adicionar("9", "16,90", "1").empty());
    Enter(Grade);
    EXPECT_EQ(w->EdicaoQtde, 1);
    // The centre of the cell at row 0, column 2. The single click makes that cell current, and the
    // double click opens the editor a second time.
    const QPoint Celula = Grade->visualRect(Grade->model()->index(0, 2)).center();
    QTest::mouseClick(Grade->viewport(), Qt::LeftButton, {}, Celula);
    QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {}, Celula);
    EXPECT_EQ(w->EdicaoQtde, 2);

    // The context menu: one entry; a row with a bar code is refused, one without gets the code.
    auto Menu = [&](int Linha) {
        w->SetLinhaAtual(Linha);
        // The menu runs its own event loop, so a zero-delay timer inspects it once it is open,
        // triggers its single action and closes it.
        QTimer::singleShot(0, [] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(m->actions().size(), 1);
            EXPECT_EQ(m->actions()[0]->text(), QStringLiteral("Gerar código de barras"));
            m->actions()[0]->trigger();
            m->close();
        });
        return ComCaixas([&] {
            // The grid's context-menu signal is emitted at the row's centre in place of a right
            // click, so the menu opens for that row.
            emit Grade->customContextMenuRequested(
                Grade->visualRect(Grade->model()->index(Linha, 0)).center());
        });
    };
    // Row 0, product 3, already has a bar code, so the action warns and CriarEAN is not called.
    // Row 1, product 9, has none, so CriarEAN is called without any box.
    auto Vistas = Menu(0);
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Código de barras já preenchido"));
    EXPECT_EQ(w->EAN, 0);
    EXPECT_TRUE(Menu(1).empty());
    EXPECT_EQ(w->EAN, 1);
}

// The note search and request buttons each reach their hook once.
TEST_F(ListaEtiquetas, ButtonsAndEscReachTheirActions) {
    Controle<QToolButton>(*w, "btnPesquisarNotas")->click();
    Controle<QToolButton>(*w, "btnSolicitacao")->click();
    EXPECT_EQ(w->ProcuraNota, 1);
    EXPECT_EQ(w->Solicitacao, 1);

    // Esc in the quantity field asks "Fechar o sistema?". Answering No keeps the window open; the
    // exit button answered Yes closes it.
    auto Vistas = ComCaixas([&] { QTest::keyClick(Quantidade, Qt::Key_Escape); }, {QMessageBox::No});
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Fechar o sistema?"));
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Question);
    EXPECT_TRUE(w->isVisible());
    ComCaixas([&] { Controle<QToolButton>(*w, "btnSair")->click(); }, {QMessageBox::Yes});
    EXPECT_FALSE(w->isVisible());
}

// Nine Tab presses from the code field record the tab order across the print tab and the buttons.
// The tab also starts with price 0,00, search type 0 and button captions padded with leading
// spaces.
TEST_F(ListaEtiquetas, ThePrintTabHasItsFieldsInTabOrder) {
    Codigo->setFocus();
    QStringList Ordem{Codigo->objectName()};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Ordem << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(Ordem,
              QStringList({"edtCodProd", "edtPr", "edtQt", "btnImprimir", "ComboBox1", "rbCodigoInterno",
                           "btnSair", "btnLimparLista", "btnPesquisarNotas", "CheckBox1"}));
    EXPECT_EQ(Preco->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w->TipoProcura(), 0);
    EXPECT_EQ(Controle<QToolButton>(*w, "btnImprimir")->text(), QStringLiteral("       Imprimir"));
    EXPECT_EQ(Controle<QToolButton>(*w, "btnLimparLista")->text(), QStringLiteral("   Limpar Lista"));
}
