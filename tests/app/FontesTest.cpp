// The product-source windows against the private store: the product search, the purchase-invoice
// search, the requested labels and the quantity editor, each driving the real main window.

#include "app/VornConsulta.h"
#include "app/VornListaModelo.h"
#include "app/VornMensagens.h"
#include "app/uEdicaoQtde.h"
#include "app/uImpEtiquetas.h"
#include "app/uProcProd.h"
#include "app/uProcuraNota.h"
#include "app/uSolicitacao.h"
#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/support/LojaTeste.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using TLinhas = std::vector<std::pair<int, int>>; // CODPROD, QTIMPRESSAO of each label-list row

template <class T> T* Filho(QWidget* w, const char* Nome) {
    T* f = w->findChild<T*>(QString::fromLatin1(Nome));
    if (!f) throw std::runtime_error(std::string("no child ") + Nome);
    return f;
}

// A field of each row of a window's grid, as numbers.
std::vector<int> Coluna(TVornGradeSql* Grade, const char* Campo) {
    // Total() is read once before the loop, and each value goes through QVariant::toInt, so a
    // field that is not a number comes back as 0 rather than failing.
    std::vector<int> v;
    for (int i = 0, n = Grade->Total(); i < n; ++i)
        v.push_back(Grade->Valor(i, QString::fromLatin1(Campo)).toInt());
    return v;
}

// Runs Acao; each new window of class T that it opens (modally, through the main window) is handed to
// Resposta once it shows, and counted.
template <class T> int ComJanelas(const std::function<void()>& Acao, std::function<void(T*)> Resposta) {
    // Counts only windows first seen visible while Acao runs. Windows that were already on screen
    // are excluded by the marking loop below.
    int Vistas = 0;
    // Each window of type T that is already visible gets the dynamic property "vista", so the
    // watcher skips it. Without this, a window opened before Acao, such as the one a test just
    // showed with Mostrar, would be counted and handed to Resposta.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<T*>(w) && w->isVisible()) w->setProperty("vista", true);
    // The 5 ms timer can only fire while Acao spins an event loop, such as a modal exec or a wait.
    // This function does not return to the loop until Acao returns.
    QTimer Vigia;
    Vigia.setInterval(5);
    QObject::connect(&Vigia, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* j = qobject_cast<T*>(w);
            // The property is set before counting, so a window is taken once however many ticks
            // see it.
            if (!j || !j->isVisible() || j->property("vista").toBool()) continue;
            j->setProperty("vista", true);
            ++Vistas;
            // Resposta is posted with a zero-delay single shot, so it runs from a later loop pass,
            // outside the timer's handler. The QPointer makes the call skip Resposta if the window
            // has been destroyed by then.
            QPointer<T> p(j);
            QTimer::singleShot(0, j, [p, Resposta] {
                if (p) Resposta(p);
            });
        }
    });
    // Watching ends when Acao returns. The result is the number of distinct new windows of type T
    // seen during it.
    Vigia.start();
    Acao();
    Vigia.stop();
    return Vistas;
}

// ASSERT_TRUE in a void helper returns only from the helper. The calling test goes on even if the
// window never became active.
void Mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Counts the exceptions that reached the message loop past Qt's frames (the application's warning),
// for the whole life of the object.
class TEscapes {
public:
    // The static counter is reset here, so each TEscapes starts from zero. The handler that was
    // installed before is kept for the destructor to put back. While this object lives, messages
    // reach only Registrar, which counts and does not pass them on.
    TEscapes() : fAnterior(qInstallMessageHandler(&Registrar)) { sContagem = 0; }
    ~TEscapes() { qInstallMessageHandler(fAnterior); }
    int Contagem() const { return sContagem; }

private:
    // Type and context are ignored. Only text beginning with the application's warning about an
    // exception outside ExecutarProtegido is counted.
    static void Registrar(QtMsgType, const QMessageLogContext&, const QString& Texto) {
        if (Texto.startsWith(QStringLiteral("Exceção fora de ExecutarProtegido"))) ++sContagem;
    }
    // The counter is static because a Qt message handler is a plain function with no object. All
    // TEscapes objects therefore share it, and each new one resets it.
    static inline int sContagem = 0;
    QtMessageHandler fAnterior;
};

// A right click on a grid, as the operator opens its menu, and a click on the menu's item Item.
void MenuDaGrade(QAbstractItemView* Grade, const QString& Item) {
    // The item is picked from a 10 ms timer scheduled before the event is sent. If the grid opens
    // its menu with a blocking exec, sendEvent does not return until the menu closes, so the timer
    // is what chooses the item.
    QTimer::singleShot(10, Grade, [Item] {
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // This assertion returns only from the lambda. The failure is still recorded for the
        // running test.
        ASSERT_NE(Menu, nullptr);
        for (QAction* a : Menu->actions())
            if (a->text() == Item) {
                // The pointer is moved over the item first, so the menu makes it the active action
                // before the click at the centre of its geometry.
                const QPoint Ponto = Menu->actionGeometry(a).center();
                QTest::mouseMove(Menu, Ponto);
                QTest::mouseClick(Menu, Qt::LeftButton, {}, Ponto);
                return;
            }
        // If no item has that exact text, a failure is recorded and the menu is closed so the
        // pending event does not wait on it.
        ADD_FAILURE() << "no menu item " << Item.toStdString();
        Menu->close();
    });
    const QPoint Ponto(5, 5);
    // The point is local to the viewport, (5, 5). The global position is mapped from it so the
    // event looks like a real right click there. sendEvent delivers it at once.
    QContextMenuEvent Evento(QContextMenuEvent::Mouse, Ponto, Grade->viewport()->mapToGlobal(Ponto));
    QApplication::sendEvent(Grade->viewport(), &Evento);
}

// The main window with its real secondary windows and internal bar codes.
class TfrmPrincipalFontes : public TfrmImpEtiquetas {
public:
    using TfrmImpEtiquetas::CriarEAN;
    using TfrmImpEtiquetas::CriarEAN_2;
    using TfrmImpEtiquetas::qryProduto;
    using TfrmImpEtiquetas::TfrmImpEtiquetas;
};

class Fontes : public JanelaPrincipal {
protected:
    // Created fresh for each test in SetUp. Windows that tests build on the stack with
    // Principal.get() as parent are destroyed before it.
    std::unique_ptr<TfrmPrincipalFontes> Principal;

    void SetUp() override {
        // Order matters: the base setup runs, then ArquivoConexao, and only then is the main
        // window built from Arquivos. A failed connection assertion here skips the test body.
        JanelaPrincipal::SetUp();
        ArquivoConexao();
        Principal = std::make_unique<TfrmPrincipalFontes>(Arquivos);
        ASSERT_TRUE(Principal->Banco().Conectado());
    }

    TLinhas Linhas() {
        TLinhas v;
        for (const TVornRegistroEtiqueta& r : Principal->ClientDataSet1().Registros())
            v.emplace_back(r.CODPROD, r.QTIMPRESSAO.value_or(-1));
        return v;
    }
    QString CodigoPrincipal() { return Filho<QLineEdit>(Principal.get(), "edtCodProd")->text(); }
};

// Fixture for tests that change the store. Its teardown calls LojaTeste::Recarregar after the base
// teardown.
class FontesQueEscrevem : public Fontes {
protected:
    void TearDown() override {
        Fontes::TearDown();
        LojaTeste::Recarregar();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Product search

TEST_F(Fontes, ProductSearchListsEveryProductByDescriptionAtOnce) {
    // The window is never shown here. The grid and its current row are already filled once the
    // constructor returns.
    TfrmProcProd w(Principal.get());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pequisa Produto"));
    const std::vector<int> Codigos = Coluna(w.Grade(), "codprod");
    // ASSERT rather than EXPECT, because the slice of the first five codes below needs at least
    // five rows.
    ASSERT_EQ(Codigos.size(), 39u);
    // The store's collation ignores accents: AÇÚCAR before ÁGUA before AMACIANTE.
    EXPECT_EQ(std::vector<int>(Codigos.begin(), Codigos.begin() + 5), (std::vector<int>{37, 3, 14, 30, 1}));
    EXPECT_EQ(w.Grade()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("DESCRIÇÃO"));
    EXPECT_EQ(Filho<QTableView>(&w, "DBGrid1")->currentIndex().row(), 0);
    // isVisibleTo(&w) checks that the progress bar is hidden relative to its window, which is
    // meaningful even though the window itself is not shown.
    EXPECT_FALSE(Filho<QProgressBar>(&w, "Gauge1")->isVisibleTo(&w));
}

TEST_F(Fontes, ProductSearchFollowsTheTypedTextAndTheFilters) {
    // Digitado is typed into Edit1. SemCodigo clicks CheckBox1 and ComEstoque clicks CheckBox2.
    // Campo is the text the field must then show. Produtos is the expected list of codes, in grid
    // order.
    struct Caso {
        const char* Digitado;
        bool SemCodigo, ComEstoque;
        const char* Campo;
        std::vector<int> Produtos;
    };
    const std::vector<Caso> Casos = {
        {"leite%1l", false, false, "LEITE%1L", {7}}, // a typed % is still a wildcard
        {"p_o", false, false, "P_O", {9}},           // and so is _
        {"o'brien", false, false, "O'BRIEN", {36}},  // a quote is only text
        {"", true, false, "", {37, 11, 35, 10, 9, 21, 20, 19, 34}},
        {"", true, true, "", {11, 10, 20, 19, 34}}, // no bar code and stock above 0
        {"a", true, true, "A", {11, 10, 20, 19, 34}},
        {"tomate", false, true, "TOMATE", {26, 34}}, // 25 (POMAROLA) has stock -3
    };
    for (const Caso& c : Casos) {
        // A new window for each case, so both check boxes start unchecked and earlier text does
        // not carry over.
        TfrmProcProd w(Principal.get());
        Mostrar(w);
        // The boxes are clicked before typing, so the final grid reflects the text and both
        // filters together.
        if (c.SemCodigo) QTest::mouseClick(Filho<QCheckBox>(&w, "CheckBox1"), Qt::LeftButton);
        if (c.ComEstoque) QTest::mouseClick(Filho<QCheckBox>(&w, "CheckBox2"), Qt::LeftButton);
        QTest::keyClicks(Filho<QLineEdit>(&w, "Edit1"), c.Digitado);
        // The field holds the typed text in capitals: "leite%1l" shows as "LEITE%1L", and an empty
        // entry stays empty.
        EXPECT_EQ(Filho<QLineEdit>(&w, "Edit1")->text(), QString::fromLatin1(c.Campo));
        EXPECT_EQ(Coluna(w.Grade(), "codprod"), c.Produtos) << c.Digitado << c.SemCodigo << c.ComEstoque;
    }
}

TEST_F(Fontes, ChoosingAProductSearchesItInTheMainWindowWithItsSearchType) {
    struct Caso {
        int Tipo;
        const char* Codigo;
        // Main-window search types 0 and 1 put the chosen product's code in edtCodProd directly.
        // Type 2 puts in the bar code and opens one more product search, which Resposta closes.
        int NovasPesquisas; // product search windows the main window's search opens again
    };
    for (const Caso& c : std::vector<Caso>{{0, "2", 0}, {1, "7896102900132", 0}, {2, "7896102900132", 1}}) {
        // The label list is emptied for each case, so the single expected row {2, 1} is the only
        // one.
        Principal->ClientDataSet1().Clear();
        Principal->SetTipoProcura(c.Tipo);
        TfrmProcProd w(Principal.get());
        Mostrar(w);
        QTest::keyClicks(Filho<QLineEdit>(&w, "Edit1"), "FEIJ");
        // Down in the search field moves the focus into the grid. Return then chooses the grid's
        // current row, the first match for "FEIJ".
        QTest::keyClick(Filho<QLineEdit>(&w, "Edit1"), Qt::Key_Down);
        auto* Grade = Filho<QTableView>(&w, "DBGrid1");
        ASSERT_TRUE(Grade->hasFocus()) << "Down moves from the search field to the grid";
        // w was shown before this call, so ComJanelas has already marked it. Only search windows
        // opened by the choice are counted and closed.
        const int Novas = ComJanelas<TfrmProcProd>([&] { QTest::keyClick(Grade, Qt::Key_Return); },
                                                   [](auto* j) { j->close(); });
        EXPECT_EQ(Novas, c.NovasPesquisas) << c.Tipo;
        EXPECT_EQ(CodigoPrincipal(), QString::fromLatin1(c.Codigo)) << c.Tipo;
        EXPECT_FALSE(w.isVisible());
        // Choosing a product leaves the main window's search type as it was. Only the imports
        // below reset it to 0.
        EXPECT_EQ(Principal->TipoProcura(), c.Tipo);
        if (c.NovasPesquisas == 0) {
            // The main window now holds the product: adding it gives its row.
            Principal->SetQuantidade(QStringLiteral("1"));
            Principal->InserirProduto();
            EXPECT_EQ(Linhas(), (TLinhas{{2, 1}})) << c.Tipo;
        }
    }
}

TEST_F(Fontes, ImportingTheListAsksOneLabelPerUnitInStock) {
    Principal->SetTipoProcura(1);
    TfrmProcProd w(Principal.get());
    Mostrar(w);
    // With CheckBox1 clicked the list holds the nine products without a bar code, in the order the
    // filter cases above expect.
    QTest::mouseClick(Filho<QCheckBox>(&w, "CheckBox1"), Qt::LeftButton);
    auto Vistas = ComCaixas([&] { Filho<QAction>(&w, "mnuImportarTodos")->trigger(); });
    EXPECT_TRUE(Vistas.empty());
    // Stock 30,75 -> 3075 and 12,5 -> 125 (the quantity counts digits); 0 or less -> 1.
    EXPECT_EQ(
        Linhas(),
        (TLinhas{{37, 1}, {11, 3075}, {35, 1}, {10, 125}, {9, 1}, {21, 1}, {20, 62}, {19, 935}, {34, 148}}));
    // The import resets the search type from 1 to 0. The gauge ends at 9, one step per listed
    // product, and the window closes.
    EXPECT_EQ(Principal->TipoProcura(), 0);
    EXPECT_EQ(Filho<QProgressBar>(&w, "Gauge1")->value(), 9);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FontesQueEscrevem, ACancelledAddingStopsTheImportAndKeepsTheRowsBeforeIt) {
    TfrmProcProd w(Principal.get());
    Mostrar(w);
    QTest::keyClicks(Filho<QLineEdit>(&w, "Edit1"), "FARINHA");
    // ASSERT, because the rest of the test depends on product 22 being on screen when it is
    // removed from the store.
    ASSERT_EQ(Coluna(w.Grade(), "codprod"), (std::vector<int>{23, 22}));
    // Another workstation removes the second product while the list is on the screen: its search
    // opens the product search, which the operator leaves, and the adding cancels. The grid's menu
    // imports again as often as the operator asks, and the cancellation never crosses Qt's frames.
    LojaTeste::Sql("delete from cadprod where codprod=22");
    // Created after the setup, so it counts only escapes from the two imports.
    TEscapes Escapes;
    TLinhas Esperadas;
    // Each pass adds product 23 again with 28 labels. Esperadas therefore grows by one pair per
    // pass: one row after the first pass, two after the second.
    for (int Vez = 1; Vez <= 2; ++Vez) {
        std::vector<TCaixaVista> Vistas;
        // Nesting order: ComJanelas watches for the product search that the missing product 22
        // opens, and closes it. Inside it, ComCaixas collects the box. MenuDaGrade, innermost,
        // opens the grid's menu and picks the import.
        const int Pesquisas = ComJanelas<TfrmProcProd>(
            [&] {
                Vistas = ComCaixas([&] {
                    MenuDaGrade(Filho<QTableView>(&w, "DBGrid1"), QStringLiteral("Importar todos da lista"));
                });
            },
            [](auto* j) { j->close(); });
        EXPECT_EQ(Pesquisas, 1) << Vez;
        ASSERT_EQ(Vistas.size(), 1u) << Vez;
        EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Não há produto selecionado"));
        Esperadas.emplace_back(23, 28);
        EXPECT_EQ(Linhas(), Esperadas) << Vez;
        // After a cancelled adding the search window stays open, unlike a complete import, which
        // closes it.
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_EQ(Escapes.Contagem(), 0);
}

TEST_F(FontesQueEscrevem, AListLongerThanItsFirstRowsIsShownAndImportedWhole) {
    // 250 products, three of them of equal description (1099 to 1101) where the first rows end.
    QStringList Valores;
    // Descriptions are zero-padded, so they sort in code order: i = 7 gives (1007, 'LOTE 007', 1).
    // Stock is i % 3, one of 0, 1 or 2.
    for (int i = 1; i <= 250; ++i)
        Valores
            << QStringLiteral("(%1, 'LOTE %2', %3)").arg(1000 + i).arg(i, 3, 10, QLatin1Char('0')).arg(i % 3);
    // Products 1099 and 1101 are renamed to 'LOTE 100', the description of 1100, so three rows in
    // a row share a description. The expected order still keeps them by code.
    LojaTeste::Sql("insert into cadprod (codprod, descricao, qtestoque) values " + Valores.join(',') +
                   ";\nupdate cadprod set descricao='LOTE 100' where codprod in (1099, 1101)");
    std::vector<int> Todos;
    TLinhas Etiquetas;
    for (int i = 1; i <= 250; ++i) {
        Todos.push_back(1000 + i);
        // Stock 0 gives one label, like any stock of 0 or less. So i = 3 gives 1, i = 4 gives 1
        // and i = 5 gives 2.
        Etiquetas.emplace_back(1000 + i, i % 3 == 0 ? 1 : i % 3);
    }

    TfrmProcProd w(Principal.get());
    Mostrar(w);
    QTest::keyClicks(Filho<QLineEdit>(&w, "Edit1"), "LOTE");
    // Scrolling down brings the rest of the list into the grid.
    auto* Grade = Filho<QTableView>(&w, "DBGrid1");
    // The grid fetches more rows as it is scrolled. Up to 20 scroll-and-process rounds run until
    // all 250 rows are in. The bound keeps the loop finite if fetching stops early.
    for (int i = 0; i < 20 && w.Grade()->rowCount() < 250; ++i) {
        Grade->scrollToBottom();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(w.Grade()->rowCount(), 250);
    EXPECT_EQ(Coluna(w.Grade(), "codprod"), Todos);

    // A new search reads its first rows again; the import reads the whole list.
    QTest::keyClick(Filho<QLineEdit>(&w, "Edit1"), Qt::Key_Space);
    ASSERT_EQ(Filho<QLineEdit>(&w, "Edit1")->text(), QStringLiteral("LOTE "));
    Filho<QAction>(&w, "mnuImportarTodos")->trigger();
    EXPECT_EQ(Linhas(), Etiquetas);
}

// ---------------------------------------------------------------------------------------------------
// Purchase-invoice search

TEST_F(Fontes, InvoiceSearchOpensOnTheLastSevenDays) {
    TfrmProcuraNota w(Principal.get());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pesquisa Notas"));
    // The dates are compared against the current day, so the expected first row is computed from
    // it rather than fixed.
    const QDate Hoje = QDate::currentDate();
    EXPECT_EQ(Filho<QDateEdit>(&w, "dt1")->date(), Hoje.addDays(-7));
    EXPECT_EQ(Filho<QDateEdit>(&w, "dt2")->date(), Hoje);
    EXPECT_EQ(Filho<QLineEdit>(&w, "Edit1")->text(), QString());
    // Invoice 5 is eight days old, 10 thirty; 11's supplier is missing.
    EXPECT_EQ(Coluna(w.Grade(), "numtransent"), (std::vector<int>{6, 7, 8, 9}));
    QStringList Titulos, Primeira;
    for (int c = 0; c < w.Grade()->columnCount(); ++c) {
        Titulos << w.Grade()->headerData(c, Qt::Horizontal).toString();
        // Row 0 is shown formatted: the date as dd/MM/yyyy and the value with a dot for thousands
        // and a comma for decimals.
        Primeira << w.Grade()->index(0, c).data().toString();
    }
    EXPECT_EQ(Titulos, QStringList({"DATA", "FORNECEDOR", "FANTASIA", "VALOR"}));
    EXPECT_EQ(Primeira, QStringList({Hoje.addDays(-7).toString("dd/MM/yyyy"),
                                     "O'BRIEN IMPORTADORA DE BEBIDAS LTDA", "O'BRIEN BEBIDAS", "2.598,00"}));

    // The drop-down calendar speaks Portuguese.
    auto* Calendario = qobject_cast<TVornCalendario*>(Filho<QDateEdit>(&w, "dt1")->calendarWidget());
    ASSERT_TRUE(Calendario);
    // Month 5 in setCurrentPage is May, shown as "mai 2023".
    Calendario->setCurrentPage(2023, 5);
    EXPECT_EQ(Filho<QLabel>(Calendario, "lblMes")->text(), QStringLiteral("mai 2023"));
    QStringList Dias;
    // The expected weekday order relies on the order in which findChildren returns the labels of
    // DiasDaSemana.
    for (QLabel* l : Filho<QWidget>(Calendario, "DiasDaSemana")->findChildren<QLabel*>())
        Dias << l->text();
    EXPECT_EQ(Dias, QStringList({"seg", "ter", "qua", "qui", "sex", "sáb", "dom"}));
}

TEST_F(Fontes, TheCalendarPopUpShowsEveryWeekOfTheMonthAtAnyFontSize) {
    // August 2026 spans six weeks from Monday; December 2026 ends in its fifth.
    const QFont Original = QApplication::font();
    // Two passes: one at the application's own point size and one at 16 points. The font is set
    // application-wide before each window is built.
    for (const int Pontos : {Original.pointSize(), 16}) {
        QFont Fonte = Original;
        Fonte.setPointSize(Pontos);
        QApplication::setFont(Fonte);
        for (const QDate Mes : {QDate(2026, 8, 10), QDate(2026, 12, 28)}) {
            SCOPED_TRACE(Mes.toString().toStdString() + ", " + std::to_string(Pontos) + " pt");
            TfrmProcuraNota w(Principal.get());
            Mostrar(w);
            auto* Data = Filho<QDateEdit>(&w, "dt1");
            Data->setDate(Mes);
            // A click on the field's arrow opens the pop-up, as the operator does.
            QTest::mouseClick(Data, Qt::LeftButton, {}, QPoint(Data->width() - 5, Data->height() / 2));
            auto* Calendario = Data->calendarWidget();
            ASSERT_TRUE(Calendario->isVisible());
            auto* Dias = Filho<QTableView>(Calendario, "qt_calendar_calendarview");
            const QRect Visivel = Dias->viewport()->rect();
            QStringList Vistos;
            for (int Linha = 0; Linha < Dias->model()->rowCount(); ++Linha)
                for (int Coluna = 0; Coluna < Dias->model()->columnCount(); ++Coluna) {
                    const QModelIndex i = Dias->model()->index(Linha, Coluna);
                    // Hidden rows and columns of the day table are skipped. Only cells whose whole
                    // rectangle lies inside the viewport are collected, so a clipped last week
                    // fails the test.
                    if (Dias->isRowHidden(Linha) || Dias->isColumnHidden(Coluna)) continue;
                    if (Visivel.contains(Dias->visualRect(i))) Vistos << i.data().toString();
                }
            // Every day of the month in a whole cell: from the 1st to the last day, in order.
            const int Primeiro = Vistos.indexOf(QStringLiteral("1"));
            ASSERT_GE(Primeiro, 0) << Vistos.join(' ').toStdString();
            QStringList DoMes = Vistos.mid(Primeiro, Mes.daysInMonth());
            QStringList Esperados;
            for (int d = 1; d <= Mes.daysInMonth(); ++d)
                Esperados << QString::number(d);
            EXPECT_EQ(DoMes.join(' ').toStdString(), Esperados.join(' ').toStdString());
            // The pop-up is closed through its own window before w is destroyed at the end of the
            // pass.
            Calendario->window()->close();
        }
    }
    // The original font is put back so later tests are built at the normal size.
    QApplication::setFont(Original);
}

TEST_F(Fontes, InvoiceSearchFollowsTheSupplierAndThePeriod) {
    struct Caso {
        // Inicio and Fim go into dt1 and dt2. Fornecedor is typed into Edit1. Notas are the
        // expected numtransent values, in grid order.
        QDate Inicio, Fim;
        const char* Fornecedor;
        std::vector<int> Notas;
    };
    const std::vector<Caso> Casos = {
        {{2023, 5, 10}, {2023, 5, 17}, "", {2, 3}}, // both days included
        {{2023, 5, 1}, {2023, 5, 31}, "merc", {1, 3}},
        {{2023, 5, 1}, {2023, 5, 31}, "vale verde", {4}},
        {{2023, 5, 1}, {2023, 5, 31}, "alimentos", {1, 3}}, // the trade name counts too
        {{2023, 5, 1}, {2023, 5, 31}, "x'", {}},
    };
    for (const Caso& c : Casos) {
        TfrmProcuraNota w(Principal.get());
        Mostrar(w);
        // Typed dates take effect at the next search, here started by the supplier field.
        Filho<QDateEdit>(&w, "dt1")->setDate(c.Inicio);
        Filho<QDateEdit>(&w, "dt2")->setDate(c.Fim);
        // Setting the dates alone does not search, so the list is still the default 6 to 9 at this
        // point.
        EXPECT_EQ(Coluna(w.Grade(), "numtransent"), (std::vector<int>{6, 7, 8, 9}));
        QTest::keyClicks(Filho<QLineEdit>(&w, "Edit1"), c.Fornecedor);
        // With no supplier to type, a click on the end date in dt2's calendar starts the search
        // instead. The empty C string is tested through its first character.
        if (!*c.Fornecedor) emit Filho<QDateEdit>(&w, "dt2")->calendarWidget()->clicked(c.Fim);
        EXPECT_EQ(Coluna(w.Grade(), "numtransent"), c.Notas) << c.Fornecedor;
    }
}

TEST_F(Fontes, AFirstDateAfterTheLastIsRefusedAndTheListStays) {
    TfrmProcuraNota w(Principal.get());
    Mostrar(w);
    auto* dt1 = Filho<QDateEdit>(&w, "dt1");
    // Tomorrow as the first date, while dt2 still holds today. The calendar's clicked signal makes
    // the window check the period.
    dt1->setDate(QDate::currentDate().addDays(1));
    auto Vistas = ComCaixas([&] { emit dt1->calendarWidget()->clicked(dt1->date()); });
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Data inicial maior que a final"));
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Warning);
    // The refused period leaves the default list unchanged.
    EXPECT_EQ(Coluna(w.Grade(), "numtransent"), (std::vector<int>{6, 7, 8, 9}));
}

TEST_F(Fontes, ImportingAnInvoiceGivesOneLabelPerItem) {
    Principal->SetTipoProcura(2);
    TfrmProcuraNota w(Principal.get());
    Mostrar(w);
    auto* Grade = Filho<QTableView>(&w, "DBGrid1");
    // Row 1 must be invoice 7 for the expected four items to be imported.
    ASSERT_EQ(w.Grade()->Valor(1, "numtransent").toInt(), 7);
    const QRect r = Grade->visualRect(w.Grade()->index(1, 1));
    // A single click first makes row 1 current, then the double click imports that invoice.
    QTest::mouseClick(Grade->viewport(), Qt::LeftButton, {}, r.center());
    auto Vistas = ComCaixas([&] { QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {}, r.center()); });
    EXPECT_TRUE(Vistas.empty());
    // Items are added one row each, in item order, with quantity 1. Product 3 on two items gives
    // two rows; they are not merged.
    EXPECT_EQ(Linhas(), (TLinhas{{1, 1}, {3, 1}, {2, 1}, {3, 1}})) << "product 3 on two items, two rows";
    EXPECT_EQ(Principal->TipoProcura(), 0);
    EXPECT_EQ(Filho<QProgressBar>(&w, "Gauge1")->value(), 4);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Fontes, AnItemWhoseProductIsGoneOpensTheProductSearchMidImport) {
    TfrmProcuraNota w(Principal.get());
    Mostrar(w);
    auto* Grade = Filho<QTableView>(&w, "DBGrid1");
    // Invoice 8 is made current before the double click, whose position is the centre of that
    // row's first cell.
    Grade->setCurrentIndex(w.Grade()->index(2, 0));
    ASSERT_EQ(w.Grade()->Valor(2, "numtransent").toInt(), 8); // items 13, 27 and 999 (gone)
    std::vector<TCaixaVista> Vistas;
    const int Pesquisas = ComJanelas<TfrmProcProd>(
        [&] {
            Vistas = ComCaixas([&] {
                QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {},
                                   Grade->visualRect(w.Grade()->index(2, 0)).center());
            });
        },
        [](auto* j) { j->close(); });
    EXPECT_EQ(Pesquisas, 1);
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Não há produto selecionado"));
    // The items before the missing one stay as rows. The window stays open, as after any cancelled
    // adding.
    EXPECT_EQ(Linhas(), (TLinhas{{13, 1}, {27, 1}}));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Fontes, ImportingFromAnEmptyInvoiceListWarns) {
    TfrmProcuraNota w(Principal.get());
    Mostrar(w);
    QTest::keyClicks(Filho<QLineEdit>(&w, "Edit1"), "NINGUEM");
    // No invoice matches "NINGUEM". The double click below therefore lands on an empty grid, at
    // the centre of its viewport.
    ASSERT_EQ(w.Grade()->rowCount(), 0);
    auto Vistas =
        ComCaixas([&] { QTest::mouseDClick(Filho<QTableView>(&w, "DBGrid1")->viewport(), Qt::LeftButton); });
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Não há registros do Nota de Entrada"));
    EXPECT_TRUE(Linhas().empty());
    EXPECT_TRUE(w.isVisible());
}

// ---------------------------------------------------------------------------------------------------
// Requested labels

TEST_F(Fontes, RequestsAreAddedOneByOneWithOneLabelEach) {
    // Search type 1 is set so the reset to 0 after adding can be observed.
    Principal->SetTipoProcura(1);
    TfrmSolicitacao w(Principal.get());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Etiquetas Solicitadas"));
    Mostrar(w);
    // Pending requests by description: 3 (twice), 1 (x5), 7, 12; none with 0 or less, none without a
    // description.
    ASSERT_EQ(Coluna(w.Grade(), "codprod"), (std::vector<int>{3, 3, 1, 7, 12}));
    // Row 2 is product 1's request: price 27,90 and 5 labels requested.
    EXPECT_EQ(w.Grade()->index(2, 3).data().toString(), QStringLiteral("27,90"));
    EXPECT_EQ(w.Grade()->index(2, 4).data().toString(), QStringLiteral("5"));
    auto* Grade = Filho<QTableView>(&w, "DBGrid1");
    Grade->setFocus();
    Grade->setCurrentIndex(w.Grade()->index(2, 0));
    // Return on the current row adds its product, and the double click on row 3 adds product 7.
    // Each adds quantity 1 whatever was requested, and neither closes the window.
    QTest::keyClick(Grade, Qt::Key_Return);
    const QPoint Linha3 = Grade->visualRect(w.Grade()->index(3, 0)).center();
    QTest::mouseClick(Grade->viewport(), Qt::LeftButton, {}, Linha3);
    QTest::mouseDClick(Grade->viewport(), Qt::LeftButton, {}, Linha3);
    EXPECT_EQ(Linhas(), (TLinhas{{1, 1}, {7, 1}})) << "5 requested labels give one";
    EXPECT_EQ(Principal->TipoProcura(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Fontes, ImportingAllRequestsAsksFirst) {
    // Each pass gives ComCaixas one of the two buttons, and the expectations branch on which one
    // it was. The list is emptied each time so No can be checked as adding nothing.
    for (auto Resposta : {QMessageBox::No, QMessageBox::Yes}) {
        Principal->ClientDataSet1().Clear();
        TfrmSolicitacao w(Principal.get());
        Mostrar(w);
        auto Vistas = ComCaixas([&] { Filho<QAction>(&w, "mnuImportarTodos")->trigger(); }, {Resposta});
        ASSERT_EQ(Vistas.size(), 1u);
        EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Importar todos os registros?"));
        EXPECT_EQ(Vistas[0].Icone, QMessageBox::Question);
        if (Resposta == QMessageBox::No) {
            EXPECT_TRUE(Linhas().empty());
            EXPECT_TRUE(w.isVisible());
        } else {
            EXPECT_EQ(Linhas(), (TLinhas{{3, 1}, {3, 1}, {1, 1}, {7, 1}, {12, 1}}));
            EXPECT_FALSE(w.isVisible());
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Quantity editor

TEST_F(Fontes, TheQuantityEditorStoresWhatTheRulesSay) {
    struct Caso {
        // Digitado is typed into the emptied field and Acao ends the editing. Guardado is the
        // QTIMPRESSAO expected in row 1 afterwards. Aberto tells whether the editor stays open.
        // Erro is the only box text expected, or empty when no box should appear.
        const char* Digitado;
        std::function<void(TfrmEdicaoQtde&)> Acao;
        int Guardado;
        bool Aberto;
        const char* Erro;
    };
    auto Salvar = [](TfrmEdicaoQtde& e) {
        QTest::mouseClick(Filho<QToolButton>(&e, "btnSalvar"), Qt::LeftButton);
    };
    auto Enter = [](TfrmEdicaoQtde& e) { QTest::keyClick(Filho<QLineEdit>(&e, "edtQtde"), Qt::Key_Return); };
    auto Esc = [](TfrmEdicaoQtde& e) { QTest::keyClick(Filho<QLineEdit>(&e, "edtQtde"), Qt::Key_Escape); };
    // Worked cases: empty, "0" and "000" store 1. "1a2" stores 12 because the letter is not
    // accepted. Esc keeps 7. Eleven nines are refused with a box, leaving 7 and the editor open.
    const std::vector<Caso> Casos = {
        {"", Salvar, 1, false, ""},
        {"0", Salvar, 1, false, ""},
        {"000", Enter, 1, false, ""},
        {"12", Salvar, 12, false, ""},
        {"12", Enter, 12, false, ""},
        {"12", Esc, 7, false, ""},
        {"1a2", Salvar, 12, false, ""}, // digits only
        {"99999999999", Salvar, 7, true, "'99999999999' não é um valor inteiro válido"},
    };
    TVornRegistroEtiqueta Registro;
    Registro.DESCRICAO = QStringLiteral("MACA FUJI");
    Registro.QTIMPRESSAO = 7;
    for (const Caso& c : Casos) {
        TVornListaModelo& Lista = Principal->ClientDataSet1();
        Lista.Clear();
        // Two equal rows, so editing row 1 can be checked against row 0, which must keep 7.
        Lista.Append(Registro);
        Lista.Append(Registro);
        TfrmEdicaoQtde e(Lista, 1, Principal.get());
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Edição de Quantidade"));
        EXPECT_EQ(Filho<QLabel>(&e, "lblDescricao")->text(), QStringLiteral("MACA FUJI"));
        auto* Campo = Filho<QLineEdit>(&e, "edtQtde");
        EXPECT_EQ(Campo->text(), QStringLiteral("7"));
        Mostrar(e);
        Campo->setFocus();
        // The field is emptied before typing, so the initial "7" does not become part of the new
        // value.
        Campo->clear();
        QTest::keyClicks(Campo, c.Digitado);
        auto Vistas = ComCaixas([&] { c.Acao(e); });
        EXPECT_EQ(Lista[1].QTIMPRESSAO, c.Guardado) << c.Digitado;
        EXPECT_EQ(Lista[0].QTIMPRESSAO, 7) << "the other row stays";
        EXPECT_EQ(e.isVisible(), c.Aberto) << c.Digitado;
        // ASSERT, so Vistas[0] is read only when exactly the one expected box appeared.
        ASSERT_EQ(Vistas.size(), *c.Erro ? 1u : 0u) << c.Digitado;
        if (*c.Erro) {
            EXPECT_EQ(Vistas[0].Texto.toStdString(), c.Erro);
        }
    }
}

TEST_F(Fontes, TheQuantityEditorOpensReadyForTheDigits) {
    Mostrar(*Principal);
    TVornRegistroEtiqueta Registro;
    Registro.DESCRICAO = QStringLiteral("MACA FUJI");
    Registro.QTIMPRESSAO = 7;
    Principal->ClientDataSet1().Append(Registro);
    auto* Grade = Filho<QTableView>(Principal.get(), "DBGrid1");
    // The double click is emitted as the grid's signal on its current row, the one just appended.
    Grade->setCurrentIndex(Principal->ClientDataSet1().index(0, 0));
    QString Foco, Selecionado;
    bool AbertoAposEnter = true;
    // The operator double-clicks the row and types the new number and Enter, wherever the focus is.
    EXPECT_EQ(ComJanelas<TfrmEdicaoQtde>([&] { emit Grade->doubleClicked(Grade->currentIndex()); },
                                         [&](TfrmEdicaoQtde* e) {
                                             QWidget* f = QApplication::focusWidget();
                                             Foco = f ? f->objectName() : QString();
                                             if (auto* Campo = qobject_cast<QLineEdit*>(f))
                                                 Selecionado = Campo->selectedText();
                                             // Keys go to whatever widget has the focus, or to the
                                             // editor if none has it. The test then checks that
                                             // the focus was edtQtde with its "7" wholly selected,
                                             // so typing "12" replaces it.
                                             QTest::keyClicks(f ? f : e, "12");
                                             QTest::keyClick(f ? f : e, Qt::Key_Return);
                                             AbertoAposEnter = e->isVisible();
                                             e->close();
                                         }),
              1);
    EXPECT_EQ(Foco.toStdString(), "edtQtde");
    EXPECT_EQ(Selecionado.toStdString(), "7");
    EXPECT_EQ(Principal->ClientDataSet1()[0].QTIMPRESSAO, 12);
    EXPECT_FALSE(AbertoAposEnter) << "the first Enter saves and closes";
}

// ---------------------------------------------------------------------------------------------------
// The main window opens them

TEST_F(Fontes, TheMainWindowOpensEachWindowModallyAndDestroysItOnClose) {
    // The main window must be on screen so its children can open modally over it.
    Principal->show();
    TVornRegistroEtiqueta Registro;
    Registro.DESCRICAO = QStringLiteral("MACA FUJI");
    Registro.QTIMPRESSAO = 3;
    Principal->ClientDataSet1().Append(Registro);
    auto* GradePrincipal = Filho<QTableView>(Principal.get(), "DBGrid1");
    GradePrincipal->setCurrentIndex(Principal->ClientDataSet1().index(0, 0));

    // Tipo is a null pointer that only carries the window class T. Resposta records modality and
    // parent, then presses Esc. Afterwards no child of type T may remain under the main window.
    auto Verificar = [&](auto Tipo, const std::function<void()>& Acao) {
        using T = std::remove_pointer_t<decltype(Tipo)>;
        bool Modal = false, DoPrincipal = false;
        EXPECT_EQ(ComJanelas<T>(Acao,
                                [&](T* j) {
                                    Modal = j->isModal();
                                    DoPrincipal = j->parentWidget() == Principal.get();
                                    QTest::keyClick(j, Qt::Key_Escape);
                                }),
                  1)
            << T::staticMetaObject.className();
        EXPECT_TRUE(Modal);
        EXPECT_TRUE(DoPrincipal);
        EXPECT_TRUE(Principal->findChildren<T*>().isEmpty()) << "destroyed once closed";
    };
    Verificar((TfrmProcuraNota*)nullptr,
              [&] { Filho<QAbstractButton>(Principal.get(), "btnPesquisarNotas")->click(); });
    Verificar((TfrmSolicitacao*)nullptr,
              [&] { Filho<QAbstractButton>(Principal.get(), "btnSolicitacao")->click(); });
    Verificar((TfrmEdicaoQtde*)nullptr,
              [&] { emit GradePrincipal->doubleClicked(GradePrincipal->currentIndex()); });
    // Esc on the quantity editor must leave the row's 3 untouched.
    EXPECT_EQ(Principal->ClientDataSet1()[0].QTIMPRESSAO, 3) << "Esc changes nothing";
    Verificar((TfrmProcProd*)nullptr, [&] {
        // Code 999 has no product, so searching it by code opens the product search.
        Principal->SetTipoProcura(0);
        Principal->SetCodigo(QStringLiteral("999"));
        Principal->LocalizaProduto();
    });
}

// ---------------------------------------------------------------------------------------------------
// Internal EAN-13 codes

namespace {

class CodigosInternos : public FontesQueEscrevem {
protected:
    // Reads BarrasAtual from the first parameters row, or an empty string if there is none.
    QString Contador() {
        QSqlQuery q = Principal->Banco().Parametros();
        return q.next() ? q.value("BarrasAtual").toString() : QString();
    }
    QString Ean13(int CodProd) {
        QSqlQuery q = Principal->Banco().ProdutoPorCodigo(QString::number(CodProd));
        // "<no product>" tells a deleted product apart from one whose ean13 is empty.
        return q.next() ? q.value("ean13").toString() : QStringLiteral("<no product>");
    }
    // Simulates the operator: search type 0, the code typed, the product located, quantity 1, and
    // the row added.
    void Adicionar(int CodProd) {
        Principal->SetTipoProcura(0);
        Principal->SetCodigo(QString::number(CodProd));
        Principal->LocalizaProduto();
        Principal->SetQuantidade(QStringLiteral("1"));
        Principal->InserirProduto();
    }
};

} // namespace

TEST_F(CodigosInternos, TheCurrentRowGetsTheCodeItsProductReceived) {
    struct Caso {
        const char* Contador;
        const char* Codigo;
        const char* Proximo;
    };
    // In each case the code is the counter with one digit appended, and the counter goes up by
    // one. For example, "7" gives "79" and then "8". A 13-digit counter gives a 14-digit code.
    for (const Caso& c : std::vector<Caso>{{"200000000001", "2000000000015", "200000000002"},
                                           {"7", "79", "8"},
                                           {"2000000000010", "20000000000105", "2000000000011"}}) {
        // Product 10 loses its code and the counter is set before each case, so every case starts
        // from its own counter.
        LojaTeste::Sql(QStringLiteral("update cadprod set ean13=null where codprod=10;"
                                      "update cadparametos set BarrasAtual=%1")
                           .arg(c.Contador));
        Principal->ClientDataSet1().Clear();
        Adicionar(9);
        Adicionar(10);
        // Row 1, holding product 10, is made current. CriarEAN writes that row's BARRAS and the
        // product's ean13 only, while row 0 (product 9) keeps an empty code.
        Principal->SetLinhaAtual(1);
        Principal->CriarEAN();
        EXPECT_EQ(Principal->ClientDataSet1()[1].BARRAS, QString(c.Codigo));
        EXPECT_EQ(Principal->ClientDataSet1()[0].BARRAS, QString()) << "the other row stays";
        EXPECT_EQ(Ean13(10), QString(c.Codigo));
        EXPECT_EQ(Contador(), QString(c.Proximo));
    }
}

TEST_F(CodigosInternos, AProductThatCannotBeWrittenLeavesTheRowAndTheCounterAlone) {
    Adicionar(9);
    LojaTeste::Sql("delete from cadprod where codprod=9");
    // Product 9 is gone from the store, so CriarEAN throws. The row gets no code and the counter
    // keeps its starting value.
    EXPECT_THROW(Principal->CriarEAN(), std::runtime_error);
    EXPECT_EQ(Principal->ClientDataSet1()[0].BARRAS, QString()) << "no code that no product carries";
    EXPECT_EQ(Contador(), QStringLiteral("200000000001"));

    Principal->ClientDataSet1().Clear();
    // With no rows, CriarEAN throws nothing and the counter does not move.
    Principal->CriarEAN(); // an empty list: nothing
    EXPECT_EQ(Contador(), QStringLiteral("200000000001"));
}

TEST_F(CodigosInternos, AddingWithGerarCodigoDeBarrasGivesOnlyProductsWithoutACodeTheirCode) {
    // With CheckBox1 checked, adding a product also gives it a code when it has none.
    Filho<QCheckBox>(Principal.get(), "CheckBox1")->setChecked(true);
    Adicionar(1);  // has a code
    Adicionar(11); // empty code
    Adicionar(1);
    ASSERT_EQ(Principal->ClientDataSet1().Count(), 3);
    EXPECT_EQ(Principal->ClientDataSet1()[0].BARRAS, QStringLiteral("7896034005028"));
    EXPECT_EQ(Principal->ClientDataSet1()[1].BARRAS, QStringLiteral("2000000000015"));
    EXPECT_EQ(Principal->ClientDataSet1()[2].BARRAS, QStringLiteral("7896034005028"));
    EXPECT_EQ(Ean13(11), QStringLiteral("2000000000015"));
    EXPECT_EQ(Ean13(1), QStringLiteral("7896034005028"));
    // Product 1 keeps its own code both times it is added. Only product 11 uses a number, so the
    // counter goes up once.
    EXPECT_EQ(Contador(), QStringLiteral("200000000002")) << "one number, for product 11 only";

    // No current product: nothing.
    Principal->qryProduto = QSqlQuery();
    Principal->CriarEAN_2();
    EXPECT_EQ(Contador(), QStringLiteral("200000000002"));
}

// Errors in the main window's actions, each done twice the way the operator does it: each time the
// action runs, shows its box, and its exception ends in the program's own frame, never in Qt's.
TEST_F(CodigosInternos, AFailedActionReportsItselfAndRunsAgain) {
    Mostrar(*Principal);
    auto* Grade = Filho<QTableView>(Principal.get(), "DBGrid1");
    auto* Quantidade = Filho<QLineEdit>(Principal.get(), "edtQt");
    struct Caso {
        const char* Nome;
        std::function<void()> Acao;
        QMessageBox::Icon Icone;
        QString Texto;
        // Foco is null when the case places no requirement on where the focus ends up.
        QWidget* Foco; // where the focus is left, or nullptr
    };
    const std::vector<Caso> Casos{
        {"bar code from the grid's menu, product gone",
         [&] { MenuDaGrade(Grade, QStringLiteral("Gerar código de barras")); }, QMessageBox::Critical,
         QStringLiteral("O produto 9 não existe: o código de barras não foi gravado"), nullptr},
        {"Salvar, the settings file cannot be written",
         [&] { QTest::mouseClick(Filho<QPushButton>(Principal.get(), "btnSalvar"), Qt::LeftButton); },
         QMessageBox::Critical, "Não foi possível gravar o arquivo " + Arquivos.Configuracao, nullptr},
        {"Enter in the quantity without one",
         [&] {
             Quantidade->setText(QString());
             Quantidade->setFocus();
             QTest::keyClick(Quantidade, Qt::Key_Return);
         },
         QMessageBox::Warning, QStringLiteral("Por favor, informar a quantidade da etiqueta"), Quantidade},
    };
    // Row 0 refers to product 9, which is then deleted, so the grid's bar-code item fails.
    Adicionar(9);
    LojaTeste::Sql("delete from cadprod where codprod=9");
    // The settings file is replaced by a directory of the same name, so Salvar cannot write it.
    ASSERT_TRUE(QFile::remove(Arquivos.Configuracao));
    ASSERT_TRUE(QDir().mkdir(Arquivos.Configuracao));

    // Created after the setup, so only the six actions are counted.
    TEscapes Escapes;
    for (const Caso& c : Casos)
        for (int Vez = 1; Vez <= 2; ++Vez) {
            // Each action must show exactly one box on both passes, and leave the main window
            // open.
            auto Vistas = ComCaixas(c.Acao);
            ASSERT_EQ(Vistas.size(), 1u) << c.Nome << ", " << Vez;
            EXPECT_EQ(Vistas[0].Icone, c.Icone) << c.Nome;
            EXPECT_EQ(Vistas[0].Texto, c.Texto) << c.Nome;
            if (c.Foco) {
                EXPECT_EQ(Principal->focusWidget(), c.Foco) << c.Nome;
            }
            EXPECT_TRUE(Principal->isVisible());
        }
    EXPECT_EQ(Escapes.Contagem(), 0);
    // The failed actions add no row and use no number: the list keeps its one row and the counter
    // its starting value.
    EXPECT_EQ(Principal->ClientDataSet1().Count(), 1);
    EXPECT_EQ(Contador(), QStringLiteral("200000000001"));
}
