#pragma once
// The main window, the program's only top-level window. It lives as long as the program and owns the
// store database connection, the current product search (qryProduto), the label list
// (ClientDataSet1), the print run's per-label table (Etiquetas) and the label printer component.
//
// The print tab finds a product by internal code, bar code or reference (LocalizaProduto, Enter in the
// code field) and adds it to the label list (InserirProduto, Enter in the quantity field); the search
// windows add products through the same two operations. The settings tab holds the printer settings,
// which reach the component only through AtivarVornETQ, at the start of each print run.

#include "app/VornListaModelo.h"
#include "engine/VornETQ.h"
#include "impressao/VornAvisosGondola.h"
#include "impressao/VornConfigImpressao.h"
#include "impressao/VornEtiquetasImpressao.h"
#include "impressao/VornRegistroEtiqueta.h"
#include "store/VornBancoDados.h"

#include <QMainWindow>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QButtonGroup;
class TVornEnterTab;
namespace Ui {
class frmImpEtiquetas;
}

// The port text given on the program's command line as "--porta TEXT" or "--porta=TEXT" (the last one
// counts); empty when there is none.
QString PortaDaLinhaDeComando(const QStringList& Argumentos);

class TfrmImpEtiquetas : public QMainWindow {
    Q_OBJECT
public:
    // Where the window finds its files: by default beside the program, and the system-wide
    // connection file when there is none beside it.
    struct TArquivos {
        QString Configuracao = ArquivoConfiguracao();
        QString ConexaoLocal = ArquivoConexaoLocal();
        QString ConexaoSistema = ArquivoConexaoSistema();
    };

    explicit TfrmImpEtiquetas(QWidget* Parent = nullptr);
    explicit TfrmImpEtiquetas(TArquivos Arquivos, QWidget* Parent = nullptr);
    ~TfrmImpEtiquetas() override;

    const TArquivos& Arquivos() const { return fArquivos; }
    TVornBancoDados& Banco() { return *fBanco; }
    TVornEnterTab* EnterTab() const { return fEnterTab; }

    // ---- What the search windows use. ----

    void SetCodigo(const QString& Texto);     // text of edtCodProd
    void SetQuantidade(const QString& Texto); // text of edtQt
    // The settings tab's port, as if typed there (the port given on the command line).
    void SetPorta(const QString& Texto);
    // RadioGroup1: 0 "Código Interno", 1 "Código de Barras", 2 "Referência".
    int TipoProcura() const;
    void SetTipoProcura(int Indice);
    // The product search for the code field; its outcome is the current product (qryProduto). When
    // nothing is found the product search window opens.
    void LocalizaProduto();
    // Adds the current product to the label list with the price and quantity fields. A missing
    // quantity or product shows its warning and ends with CancelarSilenciosamente().
    void InserirProduto();

    // ---- The label list and the grid. ----

    TVornListaModelo& ClientDataSet1() { return *fLista; }
    // The grid's current row, -1 on an empty list.
    int LinhaAtual() const;
    void SetLinhaAtual(int Linha);
    // The print run's per-label table: the labels of the last run, in print order.
    TVornEtiquetasImpressao& Etiquetas() { return fEtiquetas; }

    // ---- Printer settings and the print run. ----

    // Reads the settings file into the settings tab / writes the tab's stored settings.
    void LerINI();
    void GravarINI();
    // The label size of the settings tab, for the preview and the warnings; never sent to the printer.
    TVornTamanhoEtiqueta TamanhoEtiqueta() const;
    // The printer as the settings tab describes it (model, resolution, left margin), and the warnings
    // of a row's label on it.
    TVornImpressoraGondola ImpressoraConfigurada() const;
    std::vector<TVornAvisoEtiqueta> AvisosDaEtiqueta(const TVornRegistroEtiqueta& Registro) const;
    // The settings tab as the activation hands it to the component.
    TVornConfigImpressao ConfigImpressao() const;
    // Hands every setting of the settings tab to the component and activates it; then shows the
    // component's port and model in the tab.
    void AtivarVornETQ();
    TVornETQ& VornETQ() { return *fVornETQ; }
    // The integer in "Avanço Etq:", 0 when the text is not an integer.
    int Avanco() const;
    // The print run of the "       Imprimir" button. With labels whose bar code is not valid in the
    // list it first asks whether to print them as they are ("Não" is the default).
    void btnImprimirClick();

protected:
    void showEvent(QShowEvent* Evento) override;

    // The secondary windows and the internal bar codes (uImpEtiquetasFontes.cpp).
    virtual void AbrirProcProd();    // the product search window, when a search found nothing
    virtual void AbrirProcuraNota(); // "Pesquisar Notas" on the print tab
    virtual void AbrirSolicitacao(); // "Pesquisar Notas" on the bottom panel
    virtual void AbrirEdicaoQtde();  // quantity editor for the grid's current row (list not empty)
    virtual void CriarEAN();         // internal bar code for the grid's current row (BARRAS empty)
    virtual void CriarEAN_2();       // internal bar code for the current product
    // "Visualizar" on the print tab: the preview window of the current list, composed as the print run
    // composes it with the settings tab's values (uImpEtiquetasImpressao.cpp).
    virtual void AbrirVisualizacao();

    // The current product search: on its first row when it found a product.
    QSqlQuery qryProduto;

private:
    // The start-up, when the window is created; an error ends it and goes to the default error report.
    void FormCreate();
    // Fills the settings tab's lists and the port list, with their defaults.
    void PreencherConfiguracoes();
    // Selects a port of the list; an index outside it leaves no selection and an empty text.
    void SelecionarPorta(int Indice);
    // The position of the port in the list, -1 when it was typed.
    int IndicePorta() const;
    void MostrarProduto();
    void LimparLista();
    void ExcluirLinhaAtual();
    void GerarCodigoBarrasLinha();
    void EditarQuantidade();
    void Sair();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // One run from label Primeira on; the label to go on from when the operator asks for the rest
    // of a run that stopped.
    std::optional<size_t> ImprimirAPartirDe(size_t Primeira);

    std::unique_ptr<Ui::frmImpEtiquetas> ui;
    TArquivos fArquivos;
    std::unique_ptr<TVornBancoDados> fBanco;
    std::unique_ptr<TVornETQ> fVornETQ;
    TVornListaModelo* fLista = nullptr; // owned by the window
    TVornEtiquetasImpressao fEtiquetas;
    // While a run is on, its thread owns fVornETQ (null here) and "Imprimir" does nothing.
    bool fImprimindo = false;
    QButtonGroup* fTipoProcura = nullptr;
    TVornEnterTab* fEnterTab = nullptr; // owned by the window
    bool fCentralizado = false;
};
