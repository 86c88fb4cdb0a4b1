#pragma once
// The preview window ("Visualizar" on the print tab): the labels of the current list drawn from the
// very bytes the print run sends, one label per page ("Etiqueta 3 de 40"), with first, previous, next
// and last, a zoom (fit, 100 %, 200 %) and the label's warnings under the picture: those of its row
// (what falls outside the label, its bar code) and whatever the renderer found in its commands.
//
// The job is split into its labels once; each page is drawn when it is shown, so a long run opens at
// once. "Imprimir" hands the print over to the main window's own run (OnImprimir).

#include "impressao/VornAvisosGondola.h"
#include "impressao/VornConfigImpressao.h"
#include "preview/VornVisualizador.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class frmVisualizacao;
}

class TfrmVisualizacao : public QDialog {
    Q_OBJECT
public:
    // Job: the run's bytes for Lista (its rows in list order, each printed QTIMPRESSAO times); Avisos
    // gives a row's warnings.
    using TAvisos = std::function<std::vector<TVornAvisoEtiqueta>(const TVornRegistroEtiqueta&)>;
    TfrmVisualizacao(std::string Job, const TVornParametrosVisualizacao& Parametros,
                     TVornListaEtiquetas Lista, TAvisos Avisos, QWidget* Pai = nullptr);
    ~TfrmVisualizacao() override;

    // The preview of a print run of Lista with the settings Config and the label advance Avanco, on
    // labels of Tamanho: the run composed into memory by a component of its own, set up as the run's
    // would be (nothing is sent, and the caller's component is left alone), its first label drawn.
    static std::unique_ptr<TfrmVisualizacao> DaImpressao(const TVornConfigImpressao& Config, int32_t Avanco,
                                                         const TVornTamanhoEtiqueta& Tamanho,
                                                         TVornListaEtiquetas Lista, TAvisos Avisos,
                                                         QWidget* Pai = nullptr);

    enum TZoom { zmAjustar, zmNormal, zmDobro };

    // The job shown, as the print run composed it.
    const std::string& Job() const { return fVisualizador.Job(); }
    size_t Quantidade() const;
    // The label shown, 0-based.
    size_t Atual() const { return fAtual; }
    void Mostrar(size_t Indice);
    void SetZoom(TZoom Zoom);
    // The label as rendered (one pixel per dot), with the outline drawn around it.
    const QImage& Imagem() const { return fImagem; }

    std::function<void()> OnImprimir;

protected:
    void resizeEvent(QResizeEvent* Evento) override;

private:
    // The list row that prints label Indice; -1 for none (the blank label of an empty list).
    int LinhaDaEtiqueta(size_t Indice) const;
    void AplicarZoom();

    std::unique_ptr<Ui::frmVisualizacao> ui;
    TVornVisualizador fVisualizador;
    TVornListaEtiquetas fLista;
    std::vector<int64_t> fFimDaLinha; // labels printed up to and including each row
    TAvisos fAvisos;
    size_t fAtual = 0;
    QImage fImagem;
};
