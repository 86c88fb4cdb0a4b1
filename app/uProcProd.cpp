#include "app/uProcProd.h"

#include "app/VornApplication.h"
#include "app/VornConsulta.h"
#include "app/uImpEtiquetas.h"
#include "impressao/VornFormato.h"
#include "ui_uProcProd.h"

#include <QHeaderView>

#include <vector>

TfrmProcProd::TfrmProcProd(TfrmImpEtiquetas* Principal)
    : TfrmModelo(Principal, TSemPaineis{}), ui(std::make_unique<Ui::frmProcProd>()), fPrincipal(Principal) {
    ui->setupUi(this);
    LigarBotaoSair(ui->btnSair);
    ui->Edit1->setValidator(new TVornMaiusculas(ui->Edit1));

    fGrade = new TVornGradeSql(
        {{QStringLiteral("codprod"), QStringLiteral("CÓDIGO")},
         {QStringLiteral("ean13"), QStringLiteral("BARRAS")},
         {QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), TVornGradeSql::fmtTexto, 50}},
        this);
    ui->DBGrid1->setModel(fGrade);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    ui->DBGrid1->setWordWrap(false);
    ui->DBGrid1->setColumnWidth(0, 70);
    ui->DBGrid1->setColumnWidth(1, 130);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->DBGrid1->addAction(ui->mnuImportarTodos);

    connect(ui->Edit1, &QLineEdit::textChanged, this, Protegido([this] { Pesquisar(); }));
    connect(ui->CheckBox1, &QCheckBox::clicked, this, Protegido([this] { Pesquisar(); }));
    connect(ui->CheckBox2, &QCheckBox::clicked, this, Protegido([this] { Pesquisar(); }));
    connect(ui->DBGrid1, &QTableView::doubleClicked, this, Protegido([this] { EscolherProduto(); }));
    connect(ui->mnuImportarTodos, &QAction::triggered, this, Protegido([this] { ImportarTodos(); }));

    Pesquisar();
}

TfrmProcProd::~TfrmProcProd() = default;

namespace {
// Rows a keystroke's search brings: a few screens of the grid. The rest of a longer list is read when
// the operator scrolls to it or imports the list, so the first letter typed, which most of the store
// matches, does not bring the whole store over at each key.
constexpr int kPrimeirasLinhas = 100;
} // namespace

void TfrmProcProd::Pesquisar() {
    const QString Texto = ui->Edit1->text();
    const bool SemCodigo = ui->CheckBox1->isChecked();
    const bool ComEstoque = ui->CheckBox2->isChecked();
    fGrade->Abrir(fPrincipal->Banco().ProdutosPorDescricao(Texto, SemCodigo, ComEstoque, kPrimeirasLinhas),
                  kPrimeirasLinhas, [this, Texto, SemCodigo, ComEstoque] {
                      const int Ultima = fGrade->rowCount() - 1;
                      const TVornPosicaoProduto Depois{fGrade->Valor(Ultima, QStringLiteral("descricao")),
                                                       fGrade->Valor(Ultima, QStringLiteral("codprod"))};
                      return fPrincipal->Banco().ProdutosPorDescricao(Texto, SemCodigo, ComEstoque, 0,
                                                                      &Depois);
                  });
    // As a data set opens on its first row, the grid's current row is the first one.
    if (fGrade->rowCount() > 0) ui->DBGrid1->setCurrentIndex(fGrade->index(0, 0));
}

void TfrmProcProd::EscolherProduto() {
    const int Linha = ui->DBGrid1->currentIndex().row();
    if (Linha < 0) return;
    const QString Campo =
        fPrincipal->TipoProcura() == 0 ? QStringLiteral("codprod") : QStringLiteral("ean13");
    fPrincipal->SetCodigo(fGrade->Valor(Linha, Campo).toString());
    fPrincipal->LocalizaProduto();
    close();
}

void TfrmProcProd::ImportarTodos() {
    fPrincipal->SetTipoProcura(0);
    // The rows as they are now: the operator may search again while the import runs.
    struct TItem {
        QString CodProd;
        double Estoque;
    };
    std::vector<TItem> Itens;
    const int Total = fGrade->Total();
    Itens.reserve(size_t(Total));
    for (int i = 0; i < Total; ++i)
        Itens.push_back({fGrade->Valor(i, QStringLiteral("codprod")).toString(),
                         fGrade->Valor(i, QStringLiteral("qtestoque")).toDouble()});
    if (Itens.empty()) return;

    ui->Gauge1->setMaximum(int(Itens.size()));
    ui->Gauge1->setValue(0);
    ui->Gauge1->show();
    TVornPausaImportacao Pausa;
    for (size_t i = 0; i < Itens.size(); ++i) {
        fPrincipal->SetCodigo(Itens[i].CodProd);
        // The quantity field counts digits only: a stock of 12,5 asks for 125 labels.
        fPrincipal->SetQuantidade(Itens[i].Estoque <= 0 ? QStringLiteral("1") : FloatToStr(Itens[i].Estoque));
        fPrincipal->LocalizaProduto();
        fPrincipal->InserirProduto();
        ui->Gauge1->setValue(int(i + 1));
        Pausa();
    }
    close();
}

void TfrmProcProd::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    TfrmModelo::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_Down && ui->Edit1->hasFocus()) {
        ui->DBGrid1->setFocus();
        Key = 0;
    } else if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ui->DBGrid1->hasFocus()) {
        Key = 0;
        EscolherProduto();
    }
}
