#include "app/uImpEtiquetas.h"

#include "app/VornApplication.h"
#include "app/VornEnterTab.h"
#include "app/VornKeyPreview.h"
#include "app/VornMensagens.h"
#include "impressao/VornFormato.h"
#include "impressao/VornProdutoEtiqueta.h"
#include "impressao/VornTexto.h"
#include "ui_uImpEtiquetas.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSqlRecord>
#include <QValidator>

#include <stdexcept>

namespace {

// The code field turns typed letters into capitals.
class TMaiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& Entrada, int&) const override {
        Entrada = Entrada.toUpper();
        return Acceptable;
    }
};

// The Enter and Del keys of the grid, and its double click.
class TTeclasGrade : public QObject {
public:
    TTeclasGrade(QObject* Pai, std::function<void()> Enter, std::function<void()> Del)
        : QObject(Pai), fEnter(std::move(Enter)), fDel(std::move(Del)) {}

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override {
        if (Evento->type() == QEvent::KeyPress) {
            const int Tecla = static_cast<QKeyEvent*>(Evento)->key();
            if (Tecla == Qt::Key_Return || Tecla == Qt::Key_Enter) {
                // Enter-as-Tab moves the focus on afterwards; the view itself does nothing with it. A
                // failed handling ends the key here.
                return !ExecutarProtegido(fEnter);
            }
            if (Tecla == Qt::Key_Delete) {
                ExecutarProtegido(fDel);
                return true;
            }
        }
        return QObject::eventFilter(Objeto, Evento);
    }

private:
    std::function<void()> fEnter, fDel;
};

QString Texto(const QSqlQuery& Query, const char* Campo) {
    return Query.value(QString::fromLatin1(Campo)).toString();
}

} // namespace

TfrmImpEtiquetas::TfrmImpEtiquetas(QWidget* Parent) : TfrmImpEtiquetas(TArquivos{}, Parent) {}

TfrmImpEtiquetas::TfrmImpEtiquetas(TArquivos Arquivos, QWidget* Parent)
    : QMainWindow(Parent), ui(std::make_unique<Ui::frmImpEtiquetas>()), fArquivos(std::move(Arquivos)),
      fVornETQ(std::make_unique<TVornETQ>()) {
    ui->setupUi(this);

    // Extra height goes to the label list.
    ui->layoutCentral->setStretch(1, 1);

    fLista = new TVornListaModelo(this);
    ui->DBGrid1->setModel(fLista);
    ui->DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->DBGrid1->setColumnWidth(TVornListaModelo::colCodProd, 70);
    ui->DBGrid1->setColumnWidth(TVornListaModelo::colBarras, 130);
    ui->DBGrid1->setColumnWidth(TVornListaModelo::colDescricao, 340);
    ui->DBGrid1->setColumnWidth(TVornListaModelo::colPreco, 90);
    ui->DBGrid1->installEventFilter(new TTeclasGrade(
        this, [this] { EditarQuantidade(); }, [this] { ExcluirLinhaAtual(); }));
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, Protegido([this] { EditarQuantidade(); }));
    connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this, Protegido([this](const QPoint& Ponto) {
                QMenu Menu(this);
                Menu.addAction(QStringLiteral("Gerar código de barras"), this,
                               Protegido([this] { GerarCodigoBarrasLinha(); }));
                Menu.exec(ui->DBGrid1->viewport()->mapToGlobal(Ponto));
            }));

    fTipoProcura = new QButtonGroup(this);
    fTipoProcura->addButton(ui->rbCodigoInterno, 0);
    fTipoProcura->addButton(ui->rbCodigoBarras, 1);
    fTipoProcura->addButton(ui->rbReferencia, 2);

    ui->edtCodProd->setValidator(new TMaiusculas(ui->edtCodProd));
    connect(ui->edtCodProd, &QLineEdit::returnPressed, this, Protegido([this] { LocalizaProduto(); }));
    connect(ui->edtQt, &QLineEdit::returnPressed, this, Protegido([this] { InserirProduto(); }));
    connect(ui->btnSair, &QAbstractButton::clicked, this, Protegido([this] { Sair(); }));
    connect(ui->btnLimparLista, &QAbstractButton::clicked, this, Protegido([this] { LimparLista(); }));
    connect(ui->btnPesquisarNotas, &QAbstractButton::clicked, this,
            Protegido([this] { AbrirProcuraNota(); }));
    connect(ui->btnSolicitacao, &QAbstractButton::clicked, this, Protegido([this] { AbrirSolicitacao(); }));
    connect(ui->btnImprimir, &QAbstractButton::clicked, this, Protegido([this] { btnImprimirClick(); }));
    connect(ui->btnVisualizar, &QAbstractButton::clicked, this, Protegido([this] { AbrirVisualizacao(); }));
    connect(ui->btnSalvar, &QAbstractButton::clicked, this, Protegido([this] { GravarINI(); }));

    // The rows' warning marks follow the settings they depend on.
    fLista->SetAvisos([this](const TVornRegistroEtiqueta& r) { return AvisosDaEtiqueta(r); });
    const auto Reavaliar = [this] { fLista->AvisosMudaram(); };
    connect(ui->cbModelo, &QComboBox::currentIndexChanged, this, Reavaliar);
    connect(ui->cbDPI, &QComboBox::currentIndexChanged, this, Reavaliar);
    connect(ui->eMargemEsquerda, &QLineEdit::textChanged, this, Reavaliar);
    for (QDoubleSpinBox* Medida : {ui->eLarguraEtiqueta, ui->eAlturaEtiqueta})
        Medida->setRange(kMedidaEtiquetaMinimaMm, kMedidaEtiquetaMaximaMm);
    connect(ui->eLarguraEtiqueta, &QDoubleSpinBox::valueChanged, this, Reavaliar);
    connect(ui->eAlturaEtiqueta, &QDoubleSpinBox::valueChanged, this, Reavaliar);

    // The window sees every key first: Esc anywhere is "     Sair [ESC]".
    TVornKeyPreview* Teclas = TVornKeyPreview::Of(this);
    Teclas->SetOnKeyDown(
        [this](QWidget*, int& Key, Qt::KeyboardModifiers Shift) { FormKeyDown(Key, Shift); });
    Teclas->SetKeyPreview(true);
    fEnterTab = new TVornEnterTab(this);
    fEnterTab->SetEnterAsTab(true);

    fBanco = std::make_unique<TVornBancoDados>(LerConfigConexao(fArquivos.Configuracao));
    try {
        FormCreate();
    } catch (...) {
        RelatarExcecao();
    }
    // The operator types a code as soon as the window appears.
    ui->edtCodProd->setFocus();
}

TfrmImpEtiquetas::~TfrmImpEtiquetas() = default;

void TfrmImpEtiquetas::FormCreate() {
    // 1. The program-wide number and date format.
    AjustarFormatoRegional();

    // 2. The store database. Without a connection file the window opens as it is.
    switch (fBanco->IniciarConexao(fArquivos.ConexaoLocal, fArquivos.ConexaoSistema)) {
    case icSemArquivo:
        return;
    case icFalhou:
        // The company row below fails with the server's error, which the operator sees too; the
        // program ends as soon as its message loop would start.
        MensagemInformacao(QStringLiteral("Não foi possível conectar ao banco de dados"), this);
        TerminarPrograma();
        break;
    case icConectado:
        break;
    }

    // 3. The label list starts empty.
    fLista->Clear();

    // 4. The company in the caption.
    QSqlQuery Empresa = fBanco->Empresa();
    QString Cnpj, Fantasia;
    if (Empresa.next()) {
        Cnpj = Empresa.value(QStringLiteral("cnpj")).toString();
        Fantasia = Empresa.value(QStringLiteral("fantasia")).toString();
    }
    setWindowTitle(windowTitle() + QStringLiteral(" | ") + Cnpj + QStringLiteral(" | ") + Fantasia);

    // 5. The settings tab's lists and the port list.
    PreencherConfiguracoes();
    // 6. The print tab.
    ui->PageControl1->setCurrentWidget(ui->tsImpressao);
    // 7. The stored settings.
    LerINI();
}

void TfrmImpEtiquetas::showEvent(QShowEvent* Evento) {
    if (!fCentralizado) {
        if (QScreen* Tela = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(Tela->availableGeometry().center());
            move(r.topLeft());
        }
        fCentralizado = true;
    }
    QMainWindow::showEvent(Evento);
}

void TfrmImpEtiquetas::FormKeyDown(int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Escape) {
        Key = 0;
        Sair();
    }
}

void TfrmImpEtiquetas::Sair() {
    if (fImprimindo) return; // the run's progress dialog has its own Cancelar
    if (MensagemPergunta(QStringLiteral("Fechar o sistema?"), this)) close();
}

// ---- Fields of the print tab ----

void TfrmImpEtiquetas::SetCodigo(const QString& Texto) {
    ui->edtCodProd->setText(Texto);
}

void TfrmImpEtiquetas::SetQuantidade(const QString& Texto) {
    ui->edtQt->setText(Texto);
}

void TfrmImpEtiquetas::SetPorta(const QString& Texto) {
    ui->cbPorta->setEditText(Texto);
}

QString PortaDaLinhaDeComando(const QStringList& Argumentos) {
    QString Porta;
    for (qsizetype i = 1; i < Argumentos.size(); ++i) {
        if (Argumentos[i] == QLatin1String("--porta") && i + 1 < Argumentos.size())
            Porta = Argumentos[++i];
        else if (Argumentos[i].startsWith(QLatin1String("--porta=")))
            Porta = Argumentos[i].mid(8);
    }
    return Porta;
}

int TfrmImpEtiquetas::TipoProcura() const {
    return fTipoProcura->checkedId();
}

void TfrmImpEtiquetas::SetTipoProcura(int Indice) {
    if (QAbstractButton* b = fTipoProcura->button(Indice)) {
        b->setChecked(true);
    } else if (QAbstractButton* Marcado = fTipoProcura->checkedButton()) {
        fTipoProcura->setExclusive(false);
        Marcado->setChecked(false);
        fTipoProcura->setExclusive(true);
    }
}

// ---- Product search and adding ----

void TfrmImpEtiquetas::LocalizaProduto() {
    if (ui->edtCodProd->text().trimmed().isEmpty()) ui->edtCodProd->setText(QStringLiteral("0"));
    const QString Codigo = ui->edtCodProd->text();

    // The current product is undefined until the search has run.
    qryProduto = QSqlQuery();
    MostrarProduto();
    switch (TipoProcura()) {
    case 0:
        qryProduto = fBanco->ProdutoPorCodigo(Codigo);
        break;
    case 1:
        qryProduto = fBanco->ProdutoPorBarras(SoNumeros(Codigo));
        break;
    case 2:
        qryProduto = fBanco->ProdutoPorReferencia(Codigo);
        break;
    default:
        return;
    }
    const bool Achou = qryProduto.first();
    MostrarProduto();
    if (Achou) {
        ui->edtPr->setText(FormatFloat(QStringLiteral("##,##0.00"), qryProduto.value("punit").toDouble()));
        return;
    }
    AbrirProcProd();
}

void TfrmImpEtiquetas::MostrarProduto() {
    const bool Tem = qryProduto.isActive() && qryProduto.isValid();
    // The window reads a description up to 50 characters.
    ui->lblDescricaoProduto->setText(Tem ? Texto(qryProduto, "descricao").left(50) : QString());
    ui->lblUnd->setText(Tem ? Texto(qryProduto, "und") : QString());
    ui->lblQtEstoque->setText(Tem ? FloatToStr(qryProduto.value("qtestoque").toDouble()) : QString());
    ui->lblPunit->setText(Tem ? FormatFloat(QStringLiteral("0.00"), qryProduto.value("punit").toDouble())
                              : QString());
}

void TfrmImpEtiquetas::InserirProduto() {
    // 1. An internal bar code for a product that has none (even when the quantity turns out missing).
    if (ui->CheckBox1->isChecked()) CriarEAN_2();

    // 2. Only the digits of the quantity count.
    const QString Digitos = SoNumeros(ui->edtQt->text());
    const int Quantidade = StrToInt(Digitos);
    if (Quantidade == 0) {
        MensagemAviso(QStringLiteral("Por favor, informar a quantidade da etiqueta"), this);
        ui->edtQt->setFocus();
        ui->edtQt->selectAll();
        CancelarSilenciosamente();
    }

    // 3. A product to add.
    if (!qryProduto.isActive() || !qryProduto.isValid()) {
        MensagemAviso(QStringLiteral("Não há produto selecionado"), this);
        CancelarSilenciosamente();
    }

    // 4. The row. The price field carries thousands separators as it shows them ("1.000.000,00"); a
    // price the label cannot show (negative, an exponent, ten digits) is refused here, not at printing.
    const double Preco = StrToPreco(ui->edtPr->text());
    SetLinhaAtual(fLista->Append(RegistroEtiqueta(LerProduto(qryProduto), Preco, Quantidade)));

    // 5. Back to the code field for the next product.
    ui->edtCodProd->setFocus();
    ui->edtCodProd->selectAll();
}

// ---- The label list and the grid ----

int TfrmImpEtiquetas::LinhaAtual() const {
    if (fLista->Count() == 0) return -1;
    const int Linha = ui->DBGrid1->currentIndex().row();
    return Linha >= 0 && Linha < fLista->Count() ? Linha : 0;
}

void TfrmImpEtiquetas::SetLinhaAtual(int Linha) {
    if (Linha < 0 || Linha >= fLista->Count()) return;
    ui->DBGrid1->setCurrentIndex(fLista->index(Linha, 0));
}

void TfrmImpEtiquetas::LimparLista() {
    fLista->Clear();
}

void TfrmImpEtiquetas::ExcluirLinhaAtual() {
    const int Linha = LinhaAtual();
    if (Linha < 0) return;
    fLista->Delete(Linha);
    SetLinhaAtual(std::min(Linha, fLista->Count() - 1));
}

void TfrmImpEtiquetas::EditarQuantidade() {
    if (fLista->Count() > 0) AbrirEdicaoQtde();
}

void TfrmImpEtiquetas::GerarCodigoBarrasLinha() {
    const int Linha = LinhaAtual();
    if (Linha >= 0 && !(*fLista)[Linha].BARRAS.isEmpty()) {
        MensagemAviso(QStringLiteral("Código de barras já preenchido"), this);
        return;
    }
    CriarEAN();
}

// ---- Printer settings ----

int TfrmImpEtiquetas::Avanco() const {
    try {
        return StrToInt(ui->eAvanco->text());
    } catch (const std::exception&) {
        return 0;
    }
}

namespace {

// A list filled with the names of an enumeration's values, in value order: the index is the value.
template <class TEnum> void PreencherComEnum(QComboBox* Lista, TEnum Ultimo, int Indice) {
    Lista->clear();
    for (int v = 0; v <= static_cast<int>(Ultimo); ++v)
        Lista->addItem(QString::fromUtf8(EnumName(static_cast<TEnum>(v))));
    Lista->setCurrentIndex(Indice);
}

// A list index as the component's 8-bit setting: no selection (-1) becomes 255, which matches none
// of the enumeration's values.
template <class TEnum> TEnum IndiceComoEnum(const QComboBox* Lista) {
    return static_cast<TEnum>(static_cast<uint8_t>(Lista->currentIndex()));
}

} // namespace

void TfrmImpEtiquetas::PreencherConfiguracoes() {
    // The ports the device layer finds: serial ports, USB printers, the spooler's printers.
    ui->cbPorta->clear();
    ui->cbPorta->addItems(PortasEncontradas(fVornETQ->Device()));
    SelecionarPorta(0);

    PreencherComEnum(ui->cbModelo, etqEscLabel, 1);
    PreencherComEnum(ui->cbDPI, dpi600, 0);
    PreencherComEnum(ui->cbBackFeed, bfOff, -1);
    PreencherComEnum(ui->cbOrigem, ogBottom, -1);
    PreencherComEnum(ui->cbxPagCodigo, pce1252, 2);
}

void TfrmImpEtiquetas::SelecionarPorta(int Indice) {
    if (Indice < 0 || Indice >= ui->cbPorta->count()) Indice = -1;
    ui->cbPorta->setCurrentIndex(Indice);
    if (Indice < 0) ui->cbPorta->setEditText(QString());
}

int TfrmImpEtiquetas::IndicePorta() const {
    // A port typed by hand is no entry of the list, even when the entry last picked is still current.
    const int Indice = ui->cbPorta->currentIndex();
    return Indice >= 0 && ui->cbPorta->itemText(Indice) == ui->cbPorta->currentText() ? Indice : -1;
}

void TfrmImpEtiquetas::LerINI() {
    const TVornAlinhamento a = LerAlinhamento(fArquivos.Configuracao);
    ui->eTemperatura->setText(QString::number(a.Temperatura));
    ui->cbModelo->setCurrentIndex(a.Modelo);
    SelecionarPorta(a.Porta);
    ui->eAvanco->setText(a.Avanco);
    ui->eLarguraEtiqueta->setValue(a.Tamanho.LarguraMm);
    ui->eAlturaEtiqueta->setValue(a.Tamanho.AlturaMm);
}

void TfrmImpEtiquetas::GravarINI() {
    TVornAlinhamento a;
    a.Temperatura = InteiroOu(ui->eTemperatura->text(), 10);
    a.Modelo = ui->cbModelo->currentIndex();
    a.Porta = IndicePorta();
    a.Avanco = ui->eAvanco->text();
    a.Tamanho = TamanhoEtiqueta();
    GravarAlinhamento(fArquivos.Configuracao, a);
}

TVornConfigImpressao TfrmImpEtiquetas::ConfigImpressao() const {
    TVornConfigImpressao Config;
    Config.Porta = ui->cbPorta->currentText().toStdString();
    Config.Modelo = IndiceComoEnum<TVornETQModelo>(ui->cbModelo);
    Config.DPI = IndiceComoEnum<TVornETQDPI>(ui->cbDPI);
    Config.Temperatura = InteiroOu(ui->eTemperatura->text(), 10);
    Config.MargemEsquerda = InteiroOu(ui->eMargemEsquerda->text(), 0);
    Config.Velocidade = InteiroOu(ui->eVelocidade->text(), -1);
    Config.BackFeed = IndiceComoEnum<TVornETQBackFeed>(ui->cbBackFeed);
    Config.Origem = IndiceComoEnum<TVornETQOrigem>(ui->cbOrigem);
    Config.LimparMemoria = ui->ckMemoria->isChecked();
    Config.PaginaDeCodigo = IndiceComoEnum<TVornETQPaginaCodigo>(ui->cbxPagCodigo);
    return Config;
}

void TfrmImpEtiquetas::AtivarVornETQ() {
    ::AtivarVornETQ(*fVornETQ, ConfigImpressao());
    // The component may have normalised the port, or found another model behind a USB port.
    ui->cbPorta->setEditText(QString::fromStdString(fVornETQ->Porta()));
    ui->cbModelo->setCurrentIndex(fVornETQ->Modelo());
}

TVornTamanhoEtiqueta TfrmImpEtiquetas::TamanhoEtiqueta() const {
    return {ui->eLarguraEtiqueta->value(), ui->eAlturaEtiqueta->value()};
}

TVornImpressoraGondola TfrmImpEtiquetas::ImpressoraConfigurada() const {
    return {IndiceComoEnum<TVornETQModelo>(ui->cbModelo), IndiceComoEnum<TVornETQDPI>(ui->cbDPI),
            InteiroOu(ui->eMargemEsquerda->text(), 0)};
}

std::vector<TVornAvisoEtiqueta>
TfrmImpEtiquetas::AvisosDaEtiqueta(const TVornRegistroEtiqueta& Registro) const {
    return AvisosGondola(Registro, ImpressoraConfigurada(), TamanhoEtiqueta());
}
