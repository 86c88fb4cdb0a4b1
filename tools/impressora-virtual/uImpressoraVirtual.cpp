/*
 * Shows the virtual printer's received jobs in one window. TfrmImpressoraVirtual keeps a
 * scrollable vertical layout: the empty-window note sits at index 0 and a stretch sits at the end,
 * and Adicionar puts each new TVornPainelTrabalho at index 1. Each panel draws its labels in
 * batches of kPorVez through the job's visualizer, into a two-column grid of TMiniatura
 * thumbnails. While it does this it gathers the findings and the commands that were not drawn, and
 * after every batch AtualizarAvisos rebuilds the findings text from them. The bytes view is filled
 * on its first opening and kept after that.
 */
#include "tools/impressora-virtual/uImpressoraVirtual.h"

#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Thumbnails fit this box; a click shows the label at the printer's resolution.
constexpr int kMiniatura = 300;
// The bytes view shows the beginning of a large job.
constexpr size_t kBytesMostrados = 256 * 1024;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A thumbnail that keeps the full-resolution image for the click and shows only a copy scaled to
// fit the kMiniatura box, with its aspect ratio kept.
class TMiniatura : public QLabel {
public:
    TMiniatura(QImage AImagem, const QString& ATitulo, QWidget* AParent)
        : QLabel(AParent), fImagem(std::move(AImagem)), fTitulo(ATitulo) {
        setPixmap(QPixmap::fromImage(
            fImagem.scaled(kMiniatura, kMiniatura, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* AEvento) override {
        // Any button other than the left one gets QLabel's own handling, so only a left click
        // opens a dialog.
        if (AEvento->button() != Qt::LeftButton) return QLabel::mousePressEvent(AEvento);
        // Each click makes a new non-modal dialog, parented to the top-level window and deleted
        // when closed. No pointer to it is kept.
        auto* d = new QDialog(window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->setObjectName(QStringLiteral("dlgEtiqueta"));
        d->setWindowTitle(fTitulo);
        auto* area = new QScrollArea(d);
        auto* l = new QLabel;
        l->setPixmap(QPixmap::fromImage(fImagem));
        area->setWidget(l);
        auto* v = new QVBoxLayout(d);
        v->addWidget(area);
        // The dialog is the image plus a 40 px margin, capped at 1200 by 900. For example, an 812
        // by 1218 label opens at 852 by 900 and scrolls vertically.
        d->resize(std::min(fImagem.width() + 40, 1200), std::min(fImagem.height() + 40, 900));
        d->show();
    }

private:
    QImage fImagem;
    QString fTitulo;
};

} // namespace

// Builds the header, the grid, the "more" button, the findings label and the hidden bytes view,
// then draws the first batch.
TVornPainelTrabalho::TVornPainelTrabalho(std::shared_ptr<const TVornTrabalhoVirtual> ATrabalho,
                                         std::optional<std::vector<TVornAviso>> AAvisos, QWidget* AParent)
    : QFrame(AParent), fTrabalho(std::move(ATrabalho)) {
    setObjectName(QStringLiteral("pnlTrabalho%1").arg(fTrabalho->Numero()));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* v = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    auto* lblResumo = new QLabel(Q(fTrabalho->Resumo()));
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    QFont negrito = lblResumo->font();
    negrito.setBold(true);
    lblResumo->setFont(negrito);
    lblResumo->setWordWrap(true);
    lblResumo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    topo->addWidget(lblResumo, 1);
    auto* btnBytes = new QPushButton(QStringLiteral("Bytes"));
    btnBytes->setObjectName(QStringLiteral("btnBytes"));
    btnBytes->setCheckable(true);
    btnBytes->setToolTip(QStringLiteral("Mostra os bytes recebidos, com os bytes de controle visíveis"));
    topo->addWidget(btnBytes, 0, Qt::AlignTop);
    v->addLayout(topo);

    auto* lblOrigem = new QLabel(QStringLiteral("Recebido por %1").arg(Q(fTrabalho->Recebido().Origem)));
    lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
    lblOrigem->setStyleSheet(QStringLiteral("color: gray"));
    v->addWidget(lblOrigem);

    fGrade = new QGridLayout;
    fGrade->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addLayout(fGrade);
    btnMais = new QPushButton;
    btnMais->setObjectName(QStringLiteral("btnMais"));
    v->addWidget(btnMais, 0, Qt::AlignLeft);
    connect(btnMais, &QPushButton::clicked, this, &TVornPainelTrabalho::MostrarMais);

    lblAvisos = new QLabel;
    lblAvisos->setObjectName(QStringLiteral("lblAvisos"));
    lblAvisos->setWordWrap(true);
    lblAvisos->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(lblAvisos);

    txtBytes = new QPlainTextEdit;
    txtBytes->setObjectName(QStringLiteral("txtBytes"));
    txtBytes->setReadOnly(true);
    txtBytes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtBytes->setMinimumHeight(160);
    txtBytes->hide();
    v->addWidget(txtBytes);
    connect(btnBytes, &QPushButton::toggled, this, &TVornPainelTrabalho::AlternarBytes);

    const TVornVisualizador& vis = fTrabalho->Visualizador();
    // When AAvisos is absent, the job-level findings are the starting list, filed under label 0,
    // and MostrarMais adds each drawn label's findings.
    fAvisosCompletos = AAvisos.has_value();
    if (AAvisos)
        fAvisos = std::move(*AAvisos);
    else
        for (const std::string& a : vis.AvisosDoJob())
            fAvisos.push_back({0, a});
    // This runs last because it appends to fAvisos and reads every widget made above.
    MostrarMais();
}

// Draws labels fMostradas to ate - 1. For example, with 40 labels and 6 shown it draws indexes 6
// to 11, sets fMostradas to 12 and the button reads "12 de 40".
void TVornPainelTrabalho::MostrarMais() {
    const TVornVisualizador& vis = fTrabalho->Visualizador();
    const int total = static_cast<int>(vis.Quantidade());
    const int ate = std::min(total, fMostradas + kPorVez);
    for (int i = fMostradas; i < ate; ++i) {
        const TVornEtiquetaVisualizada e = vis.Renderizar(static_cast<size_t>(i));
        const QString titulo = QStringLiteral("Trabalho %1, etiqueta %2").arg(fTrabalho->Numero()).arg(i + 1);
        auto* m = new TMiniatura(e.Imagem, titulo, this);
        m->setObjectName(QStringLiteral("imgEtiqueta%1").arg(i + 1));
        QString dica = titulo;
        if (e.Copias > 1) dica += QStringLiteral(" (%1 cópias)").arg(e.Copias);
        for (const std::string& a : e.Avisos)
            dica += QStringLiteral("\n") + Q(a);
        m->setToolTip(dica);
        // Two thumbnails per row: index 7 goes to row 3, column 1.
        fGrade->addWidget(m, i / 2, i % 2);
        // Complete findings were already given, so adding the labels' findings again would list
        // them twice.
        if (!fAvisosCompletos)
            for (const std::string& a : e.Avisos)
                fAvisos.push_back({static_cast<size_t>(i) + 1, a});
        // Duplicates are kept here; AtualizarAvisos lists each command once.
        fNaoVisualizados.insert(fNaoVisualizados.end(), e.NaoVisualizados.begin(), e.NaoVisualizados.end());
    }
    fMostradas = ate;
    // With no labels, ate is 0, so the button is hidden at once.
    btnMais->setVisible(fMostradas < total);
    btnMais->setText(
        QStringLiteral("Mostrar mais etiquetas (%1 de %2 mostradas)").arg(fMostradas).arg(total));
    AtualizarAvisos();
}

void TVornPainelTrabalho::AtualizarAvisos() {
    const int total = static_cast<int>(fTrabalho->Etiquetas());
    // The header names how many labels the findings cover only while the findings are incomplete
    // and some labels are still undrawn.
    const bool parcial = !fAvisosCompletos && fMostradas < total;
    QStringList linhas;
    // The commands not drawn, each once, before the findings that name them label by label.
    std::set<std::string> vistos;
    QStringList comandos;
    for (const std::string& c : fNaoVisualizados)
        if (vistos.insert(c).second) comandos << Q(c);
    if (!comandos.isEmpty())
        linhas << QStringLiteral("<b>Comandos não visualizados:</b> %1")
                      .arg(comandos.join(", ").toHtmlEscaped());
    for (const std::string& a : AvisosAgrupados(fAvisos))
        linhas << Q(a).toHtmlEscaped();
    QString texto;
    if (fAvisos.empty())
        texto = parcial ? QStringLiteral("Sem avisos nas %1 etiquetas mostradas.").arg(fMostradas)
                        : QStringLiteral("Sem avisos.");
    else
        texto = (parcial ? QStringLiteral("<b>Avisos das %1 etiquetas mostradas:</b><br>").arg(fMostradas)
                         : QStringLiteral("<b>Avisos:</b><br>")) +
                linhas.join(QStringLiteral("<br>"));
    // The colour depends only on fAvisos, not on the undrawn commands.
    lblAvisos->setStyleSheet(fAvisos.empty() ? QStringLiteral("color: darkgreen")
                                             : QStringLiteral("color: #a04000"));
    lblAvisos->setText(texto);
}

void TVornPainelTrabalho::AlternarBytes(bool AVer) {
    // The text is built only on the first opening; later toggles only show or hide it.
    if (AVer && txtBytes->document()->isEmpty()) {
        const std::string& b = fTrabalho->Bytes();
        // Only the first kBytesMostrados bytes go through BytesVisiveis. A 300,000-byte job shows
        // 262,144 bytes and a note about the other 37,856.
        std::string texto = BytesVisiveis(std::string_view(b).substr(0, kBytesMostrados));
        if (b.size() > kBytesMostrados)
            texto += "\n… (mais " + Milhar(b.size() - kBytesMostrados) + " bytes não mostrados)";
        txtBytes->setPlainText(Q(texto));
    }
    txtBytes->setVisible(AVer);
}

// Builds the port line, the hidden failures line and the scrolling job list.
TfrmImpressoraVirtual::TfrmImpressoraVirtual(QWidget* AParent) : QMainWindow(AParent) {
    setObjectName(QStringLiteral("frmImpressoraVirtual"));
    setWindowTitle(QStringLiteral("Impressora virtual - Etiquetas"));
    auto* central = new QWidget;
    auto* v = new QVBoxLayout(central);

    auto* topo = new QHBoxLayout;
    lblPortas = new QLabel;
    lblPortas->setObjectName(QStringLiteral("lblPortas"));
    lblPortas->setWordWrap(true);
    lblPortas->setTextInteractionFlags(Qt::TextSelectableByMouse);
    topo->addWidget(lblPortas, 1);
    auto* btnLimpar = new QPushButton(QStringLiteral("Limpar"));
    btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    btnLimpar->setToolTip(QStringLiteral("Retira da janela os trabalhos recebidos"));
    connect(btnLimpar, &QPushButton::clicked, this, &TfrmImpressoraVirtual::Limpar);
    topo->addWidget(btnLimpar, 0, Qt::AlignTop);
    v->addLayout(topo);
    lblFalhas = new QLabel;
    lblFalhas->setObjectName(QStringLiteral("lblFalhas"));
    lblFalhas->setStyleSheet(QStringLiteral("color: #b00000"));
    lblFalhas->setWordWrap(true);
    lblFalhas->hide();
    v->addWidget(lblFalhas);

    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("scrTrabalhos"));
    area->setWidgetResizable(true);
    auto* lista = new QWidget;
    fLista = new QVBoxLayout(lista);
    lblVazio = new QLabel(
        QStringLiteral("Nenhum trabalho recebido ainda: use a porta acima no programa que imprime."));
    lblVazio->setObjectName(QStringLiteral("lblVazio"));
    lblVazio->setAlignment(Qt::AlignCenter);
    lblVazio->setStyleSheet(QStringLiteral("color: gray"));
    // The note at index 0 and the trailing stretch keep the panels packed at the top, in the slots
    // between them.
    fLista->addWidget(lblVazio);
    fLista->addStretch(1);
    area->setWidget(lista);
    v->addWidget(area, 1);
    setCentralWidget(central);
    resize(700, 720);
}

void TfrmImpressoraVirtual::MostrarPortas(const QString& APortas, const QString& AFalhas) {
    lblPortas->setText(APortas);
    lblFalhas->setText(AFalhas);
    // The failures line appears only when there is text to show.
    lblFalhas->setVisible(!AFalhas.isEmpty());
}

void TfrmImpressoraVirtual::Adicionar(std::shared_ptr<const TVornTrabalhoVirtual> ATrabalho,
                                      std::optional<std::vector<TVornAviso>> AAvisos) {
    lblVazio->hide();
    // Index 0 is the empty-window note: the newest job goes right below it, above the others.
    fLista->insertWidget(1, new TVornPainelTrabalho(std::move(ATrabalho), std::move(AAvisos)));
}

std::vector<TVornPainelTrabalho*> TfrmImpressoraVirtual::Paineis() const {
    std::vector<TVornPainelTrabalho*> r;
    for (int i = 0; i < fLista->count(); ++i)
        if (auto* p = qobject_cast<TVornPainelTrabalho*>(fLista->itemAt(i)->widget())) r.push_back(p);
    return r;
}

// The panels are collected before any is deleted, so the loop never walks the layout while it
// shrinks. A deleted widget leaves its layout, and the empty-window note shows again.
void TfrmImpressoraVirtual::Limpar() {
    for (TVornPainelTrabalho* p : Paineis())
        delete p;
    lblVazio->show();
}
