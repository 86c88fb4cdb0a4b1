/*
 * The invoice search window and the calendar its two date fields open. TVornCalendario hides the
 * calendar's own header and navigation bar and puts its own rows above the days, with Portuguese
 * abbreviations. TfrmProcuraNota lists the entry invoices between the two dates that match the
 * typed text. Typing and picking a day both search again. A double click in the grid imports the
 * current invoice: each of its products goes into the main window's label list with one label, and
 * the window closes.
 */
#include "app/uProcuraNota.h"

#include "app/VornApplication.h"
#include "app/VornConsulta.h"
#include "app/VornMensagens.h"
#include "app/uImpEtiquetas.h"
#include "ui_uProcuraNota.h"

#include <QBoxLayout>
#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// The weekdays start on Monday, to match setFirstDayOfWeek(Qt::Monday). kMeses is indexed by
// monthShown() - 1.
const char* const kDias[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
const char* const kMeses[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                              "jul", "ago", "set", "out", "nov", "dez"};

} // namespace

TVornCalendario::TVornCalendario(QWidget* Parent) : QCalendarWidget(Parent) {
    setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setFirstDayOfWeek(Qt::Monday);
    setGridVisible(true);
    setVerticalHeaderFormat(NoVerticalHeader);
    // The platform's own header and navigation bar carry the locale's abbreviations ("seg.", "mai."):
    // the calendar shows its own above the days.
    setHorizontalHeaderFormat(NoHorizontalHeader);
    setNavigationBarVisible(false);

    // The navigation row holds a previous arrow, the month title and a next arrow. It goes at
    // index 0 of the calendar's layout, and the weekday row goes at index 1, so both sit above the
    // grid of days.
    auto* Navegacao = fNavegacao = new QWidget(this);
    auto* l = new QHBoxLayout(Navegacao);
    l->setContentsMargins(2, 2, 2, 2);
    auto* Anterior = new QToolButton(Navegacao);
    Anterior->setObjectName(QStringLiteral("btnMesAnterior"));
    Anterior->setArrowType(Qt::LeftArrow);
    auto* Proximo = new QToolButton(Navegacao);
    Proximo->setObjectName(QStringLiteral("btnMesSeguinte"));
    Proximo->setArrowType(Qt::RightArrow);
    fMes = new QLabel(Navegacao);
    fMes->setObjectName(QStringLiteral("lblMes"));
    fMes->setAlignment(Qt::AlignCenter);
    l->addWidget(Anterior);
    l->addWidget(fMes, 1);
    l->addWidget(Proximo);

    auto* Semana = fSemana = new QWidget(this);
    Semana->setObjectName(QStringLiteral("DiasDaSemana"));
    auto* s = new QHBoxLayout(Semana);
    s->setContentsMargins(0, 0, 0, 0);
    s->setSpacing(0);
    for (const char* Dia : kDias) {
        auto* Rotulo = new QLabel(QString::fromUtf8(Dia), Semana);
        Rotulo->setAlignment(Qt::AlignCenter);
        s->addWidget(Rotulo, 1);
    }

    // The two rows are inserted only when the calendar's layout is a box layout.
    if (auto* Caixa = qobject_cast<QBoxLayout*>(layout())) {
        Caixa->insertWidget(0, Navegacao);
        Caixa->insertWidget(1, Semana);
    }
    connect(Anterior, &QToolButton::clicked, this, &QCalendarWidget::showPreviousMonth);
    connect(Proximo, &QToolButton::clicked, this, &QCalendarWidget::showNextMonth);
    // The title follows every page change, whether it comes from the arrows or from a date set in
    // the field.
    connect(this, &QCalendarWidget::currentPageChanged, this,
            Protegido([this] { fMes->setText(TituloMes()); }));
    fMes->setText(TituloMes());
}

// The base hint does not count the two added rows. Each row's height is added, plus the layout
// spacing (a negative spacing counts as 0), and the width grows to the widest row. For example, a
// 200x150 base with rows 24 and 18 high and spacing 0 gives 200x192.
QSize TVornCalendario::minimumSizeHint() const {
    QSize Tamanho = QCalendarWidget::minimumSizeHint();
    const int Espaco = layout() ? layout()->spacing() : 0;
    for (const QWidget* Linha : {fNavegacao, fSemana}) {
        const QSize h = Linha->sizeHint();
        Tamanho.setWidth(std::max(Tamanho.width(), h.width()));
        Tamanho.rheight() += h.height() + std::max(Espaco, 0);
    }
    return Tamanho;
}

// The preferred size equals the minimum, so the popup opens large enough for the added rows.
QSize TVornCalendario::sizeHint() const {
    return minimumSizeHint();
}

// monthShown() is 1..12, so month 5 takes kMeses[4], "mai", followed by a space and the year.
QString TVornCalendario::TituloMes() const {
    return QString::fromUtf8(kMeses[monthShown() - 1]) + QLatin1Char(' ') + QString::number(yearShown());
}

TfrmProcuraNota::TfrmProcuraNota(TfrmImpEtiquetas* Principal)
    : TfrmModelo(Principal, TSemPaineis{}), ui(std::make_unique<Ui::frmProcuraNota>()),
      fPrincipal(Principal) {
    ui->setupUi(this);
    LigarBotaoSair(ui->btnSair);
    ui->Edit1->setValidator(new TVornMaiusculas(ui->Edit1));

    fGrade = new TVornGradeSql(
        {{QStringLiteral("dtentrada"), QStringLiteral("DATA"), TVornGradeSql::fmtData},
         {QStringLiteral("fornecedor"), QStringLiteral("FORNECEDOR"), TVornGradeSql::fmtTexto, 90},
         {QStringLiteral("fantasia"), QStringLiteral("FANTASIA"), TVornGradeSql::fmtTexto, 100},
         {QStringLiteral("vltotalnf"), QStringLiteral("VALOR"), TVornGradeSql::fmtValor}},
        this);
    ui->DBGrid1->setModel(fGrade);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    ui->DBGrid1->setWordWrap(false);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGrid1->setColumnWidth(0, 90);
    ui->DBGrid1->setColumnWidth(1, 280);
    ui->DBGrid1->setColumnWidth(2, 200);
    // The filter watches the viewport, not the table, so a double click on empty grid space also
    // reaches eventFilter.
    ui->DBGrid1->viewport()->installEventFilter(this);

    const QLocale Portugues(QLocale::Portuguese, QLocale::Brazil);
    for (QDateEdit* Data : {ui->dt1, ui->dt2}) {
        Data->setLocale(Portugues);
        auto* Calendario = new TVornCalendario(Data);
        Data->setCalendarWidget(Calendario);
        // A day picked in the calendar searches; a date typed in the field waits for the next search.
        connect(Calendario, &QCalendarWidget::clicked, this, Protegido([this] { Pesquisar(); }));
        connect(Calendario, &QCalendarWidget::activated, this, Protegido([this] { Pesquisar(); }));
    }
    const QDate Hoje = QDate::currentDate();
    // By default the range covers the last seven days up to today.
    ui->dt1->setDate(Hoje.addDays(-7));
    ui->dt2->setDate(Hoje);

    connect(ui->Edit1, &QLineEdit::textChanged, this, Protegido([this] { Pesquisar(); }));

    Pesquisar();
}

TfrmProcuraNota::~TfrmProcuraNota() = default;

void TfrmProcuraNota::Pesquisar() {
    // An inverted range only warns, and the grid keeps its previous list.
    if (ui->dt1->date() > ui->dt2->date()) {
        MensagemAviso(QStringLiteral("Data inicial maior que a final"), this);
        return;
    }
    fGrade->Abrir(fPrincipal->Banco().NotasEntrada(ui->dt1->date(), ui->dt2->date(), ui->Edit1->text()));
    // The first row becomes current, so a double click right after a search imports that invoice.
    if (fGrade->rowCount() > 0) ui->DBGrid1->setCurrentIndex(fGrade->index(0, 0));
}

void TfrmProcuraNota::ImportarNota() {
    const int Linha = ui->DBGrid1->currentIndex().row();
    // The row is -1 when the grid is empty or has no current row.
    if (Linha < 0) {
        MensagemAviso(QStringLiteral("Não há registros do Nota de Entrada"), this);
        return;
    }
    // All item codes are read first and the query is finished before the loop. The loop then holds
    // no open result while the main window runs its own searches.
    QSqlQuery Itens = fPrincipal->Banco().ItensNota(fGrade->Valor(Linha, QStringLiteral("numtransent")));
    std::vector<QString> Produtos;
    while (Itens.next())
        Produtos.push_back(Itens.value(0).toString());
    Itens.finish();

    ui->Gauge1->setMinimum(0);
    ui->Gauge1->setMaximum(int(Produtos.size()));
    ui->Gauge1->setValue(0);
    // The values are searched as internal codes.
    fPrincipal->SetTipoProcura(0);
    TVornPausaImportacao Pausa;
    for (size_t i = 0; i < Produtos.size(); ++i) {
        fPrincipal->SetCodigo(Produtos[i]);
        fPrincipal->LocalizaProduto();
        // One label per product: the gondola label is the only layout.
        fPrincipal->SetQuantidade(QStringLiteral("1"));
        fPrincipal->InserirProduto();
        ui->Gauge1->setValue(int(i + 1));
        Pausa();
    }
    close();
}

bool TfrmProcuraNota::eventFilter(QObject* Objeto, QEvent* Evento) {
    // A double click anywhere in the grid, rows or not, imports the current invoice.
    if (Objeto == ui->DBGrid1->viewport() && Evento->type() == QEvent::MouseButtonDblClick) {
        ExecutarProtegido([this] { ImportarNota(); });
        // The event is consumed, so the grid does not handle the double click itself.
        return true;
    }
    return TfrmModelo::eventFilter(Objeto, Evento);
}
