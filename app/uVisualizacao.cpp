/*
 * Shows a print job label by label. The constructor sums how many labels each list row prints, and
 * the navigation buttons call Mostrar, which clamps the index and renders only that one label
 * through fVisualizador. Mostrar then frames the picture and lists the warnings: the row's own
 * from the Avisos callback, then the renderer's. AplicarZoom scales the framed picture for the
 * chosen zoom, and resizeEvent redoes it only in fit mode. DaImpressao composes the job in memory
 * with a fresh label component set up from the print settings.
 */
#include "app/uVisualizacao.h"

#include "app/VornApplication.h"
#include "impressao/VornComposicaoGondola.h"
#include "impressao/VornFormato.h"
#include "ui_uVisualizacao.h"

#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>

namespace {

// Room around the label, so that its outline shows against the background.
constexpr int kBorda = 12;

// The label's picture on a grey ground with a dark outline just outside its edges.
QImage ComContorno(const QImage& Etiqueta) {
    // The result is 2 * kBorda larger each way: a 400 x 240 label gives a 424 x 264 image.
    QImage r(Etiqueta.width() + 2 * kBorda, Etiqueta.height() + 2 * kBorda, QImage::Format_RGB32);
    r.fill(QColor(0xb0, 0xb0, 0xb0));
    QPainter p(&r);
    p.drawImage(kBorda, kBorda, Etiqueta);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    // With a 1-pixel pen this rectangle runs from column kBorda - 1 to kBorda + width, one pixel
    // outside the label on every side, so no label pixel is covered.
    p.drawRect(kBorda - 1, kBorda - 1, Etiqueta.width() + 1, Etiqueta.height() + 1);
    return r;
}

QString Numero(int64_t n) {
    return FormatFloat(QStringLiteral("#,##0"), double(n));
}

} // namespace

TfrmVisualizacao::TfrmVisualizacao(std::string Job, const TVornParametrosVisualizacao& Parametros,
                                   TVornListaEtiquetas Lista, TAvisos Avisos, QWidget* Pai)
    : QDialog(Pai), ui(std::make_unique<Ui::frmVisualizacao>()), fVisualizador(std::move(Job), Parametros),
      fLista(std::move(Lista)), fAvisos(std::move(Avisos)) {
    ui->setupUi(this);
    int64_t Total = 0;
    // Running totals: quantities 3, none and 2 give {3, 3, 5}. A missing or negative quantity
    // counts as 0, so the vector never decreases, which upper_bound needs.
    for (const TVornRegistroEtiqueta& r : fLista)
        fFimDaLinha.push_back(Total += std::max(r.QTIMPRESSAO.value_or(0), 0));

    connect(ui->btnPrimeira, &QAbstractButton::clicked, this, Protegido([this] { Mostrar(0); }));
    connect(ui->btnAnterior, &QAbstractButton::clicked, this,
            Protegido([this] { Mostrar(fAtual > 0 ? fAtual - 1 : 0); }));
    connect(ui->btnProxima, &QAbstractButton::clicked, this, Protegido([this] { Mostrar(fAtual + 1); }));
    connect(ui->btnUltima, &QAbstractButton::clicked, this,
            Protegido([this] { Mostrar(Quantidade() > 0 ? Quantidade() - 1 : 0); }));
    connect(ui->cbZoom, &QComboBox::currentIndexChanged, this, Protegido([this](int) { AplicarZoom(); }));
    connect(ui->btnImprimir, &QAbstractButton::clicked, this, Protegido([this] {
                if (OnImprimir) OnImprimir();
            }));
    connect(ui->btnFechar, &QAbstractButton::clicked, this, &QDialog::reject);

    Mostrar(0);
}

TfrmVisualizacao::~TfrmVisualizacao() = default;

std::unique_ptr<TfrmVisualizacao> TfrmVisualizacao::DaImpressao(const TVornConfigImpressao& Config,
                                                                int32_t Avanco,
                                                                const TVornTamanhoEtiqueta& Tamanho,
                                                                TVornListaEtiquetas Lista, TAvisos Avisos,
                                                                QWidget* Pai) {
    TVornETQ Composicao;
    AplicarConfiguracoes(Composicao, Config);
    std::string Job = ComporGondolas(Composicao, Lista, Avanco);

    TVornParametrosVisualizacao Parametros;
    Parametros.Linguagem = static_cast<TVornLinguagem>(Composicao.Modelo());
    // Any DPI setting other than 300 or 600 previews at 203.
    Parametros.DPI = Composicao.DPI() == dpi300 ? 300 : Composicao.DPI() == dpi600 ? 600 : 203;
    Parametros.LarguraMm = Tamanho.LarguraMm;
    Parametros.AlturaMm = Tamanho.AlturaMm;
    return std::make_unique<TfrmVisualizacao>(std::move(Job), Parametros, std::move(Lista), std::move(Avisos),
                                              Pai);
}

size_t TfrmVisualizacao::Quantidade() const {
    return fVisualizador.Quantidade();
}

int TfrmVisualizacao::LinhaDaEtiqueta(size_t Indice) const {
    // This finds the first running total greater than Indice. With {3, 3, 5}: labels 0 to 2 are
    // row 0, labels 3 and 4 are row 2 (row 1 prints none and is skipped), and label 5 or more
    // gives -1.
    const auto i = std::upper_bound(fFimDaLinha.begin(), fFimDaLinha.end(), static_cast<int64_t>(Indice));
    return i == fFimDaLinha.end() ? -1 : static_cast<int>(i - fFimDaLinha.begin());
}

void TfrmVisualizacao::Mostrar(size_t Indice) {
    const size_t n = Quantidade();
    // Out-of-range indexes land on the last label, so "next" on the last label stays put.
    fAtual = n == 0 ? 0 : std::min(Indice, n - 1);
    ui->lblEtiqueta->setText(
        QStringLiteral("Etiqueta %1 de %2").arg(Numero(int64_t(n ? fAtual + 1 : 0)), Numero(int64_t(n))));
    ui->btnPrimeira->setEnabled(fAtual > 0);
    ui->btnAnterior->setEnabled(fAtual > 0);
    ui->btnProxima->setEnabled(fAtual + 1 < n);
    ui->btnUltima->setEnabled(fAtual + 1 < n);

    ui->lstAvisos->clear();
    // With no labels the picture is cleared and the job's own warnings are shown instead.
    if (n == 0) {
        fImagem = QImage();
        for (const std::string& a : fVisualizador.AvisosDoJob())
            ui->lstAvisos->addItem(QString::fromStdString(a));
        AplicarZoom();
        return;
    }
    const TVornEtiquetaVisualizada e = fVisualizador.Renderizar(fAtual);
    fImagem = ComContorno(e.Imagem);
    // No row warnings are asked for when no callback was given or the label has no row.
    if (const int Linha = LinhaDaEtiqueta(fAtual); Linha >= 0 && fAvisos)
        for (const TVornAvisoEtiqueta& a : fAvisos(fLista[static_cast<size_t>(Linha)]))
            ui->lstAvisos->addItem(QString::fromStdString(a.Mensagem));
    for (const std::string& a : e.Avisos)
        ui->lstAvisos->addItem(QString::fromStdString(a));
    // The placeholder keeps the warnings list from looking empty when there is nothing to report.
    if (ui->lstAvisos->count() == 0) ui->lstAvisos->addItem(QStringLiteral("Sem avisos"));
    AplicarZoom();
}

void TfrmVisualizacao::SetZoom(TZoom Zoom) {
    // Changing the combo's index fires currentIndexChanged, which redraws through AplicarZoom.
    ui->cbZoom->setCurrentIndex(Zoom);
}

void TfrmVisualizacao::AplicarZoom() {
    if (fImagem.isNull()) {
        ui->imgEtiqueta->setPixmap(QPixmap());
        return;
    }
    QPixmap Figura = QPixmap::fromImage(fImagem);
    // The combo's items follow the TZoom order.
    switch (ui->cbZoom->currentIndex()) {
    case zmDobro:
        Figura = Figura.scaled(Figura.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation);
        break;
    case zmNormal:
        break;
    default: {
        // Fit: the whole label in the visible area, never enlarged past twice its size.
        const QSize Area = ui->scrEtiqueta->viewport()->size() - QSize(4, 4);
        QSize Alvo = Figura.size().scaled(Area, Qt::KeepAspectRatio);
        // Example: a 100 x 50 label in an 800 x 300 area scales to 600 x 300. That is wider than
        // 200, so it is capped at 200 x 100.
        if (Alvo.width() > 2 * Figura.width()) Alvo = Figura.size() * 2;
        // A collapsed viewport can give an empty target; the picture is then shown unscaled.
        if (Alvo.isValid() && !Alvo.isEmpty())
            Figura = Figura.scaled(Alvo, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        break;
    }
    }
    ui->imgEtiqueta->setPixmap(Figura);
}

void TfrmVisualizacao::resizeEvent(QResizeEvent* Evento) {
    QDialog::resizeEvent(Evento);
    // Only the fit mode depends on the viewport's size.
    if (ui->cbZoom->currentIndex() == zmAjustar) AplicarZoom();
}
