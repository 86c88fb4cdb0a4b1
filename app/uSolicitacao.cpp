/*
 * Lists the label requests read from the database in a grid and adds their products to the main
 * window's label list. Each request is added the same way by Adicionar, which drives the main
 * window's own product search and insert. The current row can be added with Enter on the grid or a
 * double click on it. A context action on the grid adds every row after the operator confirms,
 * then closes the window.
 */
#include "app/uSolicitacao.h"

#include "app/VornApplication.h"
#include "app/VornConsulta.h"
#include "app/VornMensagens.h"
#include "app/uImpEtiquetas.h"
#include "impressao/VornProdutoEtiqueta.h"
#include "ui_uSolicitacao.h"

#include <QEvent>
#include <QHeaderView>

#include <vector>

TfrmSolicitacao::TfrmSolicitacao(TfrmImpEtiquetas* Principal)
    : TfrmModelo(Principal, TSemPaineis{}), ui(std::make_unique<Ui::frmSolicitacao>()),
      fPrincipal(Principal) {
    ui->setupUi(this);
    LigarBotaoSair(ui->btnSair);

    fGrade = new TVornGradeSql(
        {{QStringLiteral("codprod"), QStringLiteral("CÓDIGO")},
         {QStringLiteral("ean13"), QStringLiteral("BARRAS")},
         {QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), TVornGradeSql::fmtTexto, 100},
         {QStringLiteral("punit"), QStringLiteral("PREÇO"), TVornGradeSql::fmtValor},
         {QStringLiteral("quantidade"), QStringLiteral("QUANTIDADE")}},
        this);
    ui->DBGrid1->setModel(fGrade);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    ui->DBGrid1->setWordWrap(false);
    ui->DBGrid1->setColumnWidth(0, 70);
    ui->DBGrid1->setColumnWidth(1, 130);
    // The description column takes whatever width the code and bar code columns leave.
    ui->DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    ui->DBGrid1->addAction(ui->mnuImportarTodos);
    // Double clicks reach the grid's viewport, not the view itself, so the filter is installed
    // there.
    ui->DBGrid1->viewport()->installEventFilter(this);
    connect(ui->mnuImportarTodos, &QAction::triggered, this, Protegido([this] { ImportarTodos(); }));

    fGrade->Abrir(fPrincipal->Banco().EtiquetasSolicitadas());
    // The first request is made current at once, so Enter and the context action work without a
    // click first.
    if (fGrade->rowCount() > 0) ui->DBGrid1->setCurrentIndex(fGrade->index(0, 0));
}

TfrmSolicitacao::~TfrmSolicitacao() = default;

void TfrmSolicitacao::Adicionar(const QString& CodProd) {
    // Search type 0 and the code are set before LocalizaProduto runs, and the quantity after it,
    // just before InserirProduto adds the row.
    fPrincipal->SetTipoProcura(0);
    fPrincipal->SetCodigo(CodProd);
    fPrincipal->LocalizaProduto();
    // One label per request, whatever quantity it asks for.
    fPrincipal->SetQuantidade(QString::number(kEtiquetasPorSolicitacao));
    fPrincipal->InserirProduto();
}

void TfrmSolicitacao::AdicionarAtual() {
    const int Linha = ui->DBGrid1->currentIndex().row();
    if (Linha < 0) return;
    Adicionar(fGrade->Valor(Linha, QStringLiteral("codprod")).toString());
}

void TfrmSolicitacao::ImportarTodos() {
    // With no current row (an empty grid) nothing is asked and nothing is imported.
    if (ui->DBGrid1->currentIndex().row() < 0) return;
    if (!MensagemPergunta(QStringLiteral("Importar todos os registros?"), this)) return;
    // The codes of all Total rows are copied out before any is added, so the adding loop never
    // reads the grid.
    std::vector<QString> Produtos;
    const int Total = fGrade->Total();
    for (int i = 0; i < Total; ++i)
        Produtos.push_back(fGrade->Valor(i, QStringLiteral("codprod")).toString());
    for (const QString& CodProd : Produtos)
        Adicionar(CodProd);
    close();
}

void TfrmSolicitacao::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    TfrmModelo::FormKeyDown(Key, Shift);
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ui->DBGrid1->hasFocus()) {
        // Zeroing Key marks the Enter as handled, so nothing after this handler acts on it.
        Key = 0;
        AdicionarAtual();
    }
}

bool TfrmSolicitacao::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == ui->DBGrid1->viewport() && Evento->type() == QEvent::MouseButtonDblClick) {
        ExecutarProtegido([this] { AdicionarAtual(); });
        // Returning true keeps the view from handling the double click itself.
        return true;
    }
    return TfrmModelo::eventFilter(Objeto, Evento);
}
