/*
 * Drives the virtual printer. Iniciar resumes job numbering from the output folder, starts the
 * receiver and, unless headless, opens the window. The receiver's callbacks only queue work onto
 * this object's thread, so Processar and SerialTrocada, and with them fNumero, fJanela and the
 * log, run on one thread. Each job is numbered, written to its own folder when there is one,
 * logged as one line, added to the window and announced by TrabalhoProcessado. Portas and Falhas
 * build the texts that both the log and the window header use.
 */
#include "tools/impressora-virtual/VornImpressoraVirtual.h"

#include "tools/impressora-virtual/VornFormatos.h"
#include "tools/impressora-virtual/VornTrabalhoVirtual.h"
#include "tools/impressora-virtual/uImpressoraVirtual.h"

#include <cmath>
#include <stdexcept>

TVornImpressoraVirtual::TVornImpressoraVirtual(TVornConfigImpressoraVirtual AConfig,
                                               std::function<void(const std::string&)> ALog)
    : fConfig(std::move(AConfig)), fLog(std::move(ALog)) {}

TVornImpressoraVirtual::~TVornImpressoraVirtual() = default;

void TVornImpressoraVirtual::Iniciar() {
    // Job numbers go on from the folders a former run left, which are never overwritten.
    if (!fConfig.Saida.empty()) fNumero = UltimoTrabalhoGravado(fConfig.Saida);

    // The receiving thread only posts; everything else happens here, on the window's thread.
    fRecepcao = std::make_unique<TVornRecepcao>(
        fConfig.Recepcao,
        [this](TVornTrabalhoRecebido t) {
            // The queued lambda captures a shared_ptr to the job rather than the job itself, and
            // the job is moved into Processar when the lambda runs.
            auto p = std::make_shared<TVornTrabalhoRecebido>(std::move(t));
            // QueuedConnection posts the call to this object's event loop instead of running it on
            // the receiving thread.
            QMetaObject::invokeMethod(
                this, [this, p] { Processar(std::move(*p)); }, Qt::QueuedConnection);
        },
        [this](const std::string& c) {
            QMetaObject::invokeMethod(
                this, [this, c] { SerialTrocada(c); }, Qt::QueuedConnection);
        });
    // Started before the ports are logged, because Portas reads the port texts from the receiver.
    fRecepcao->Iniciar();

    for (const QString& p : Portas())
        fLog("Porta: " + p.toStdString());
    if (!Falhas().empty()) fLog("Falhas simuladas: " + Falhas());
    // In headless mode the window is never created, which is why MostrarPortas and Processar check
    // fJanela.
    if (!fConfig.SemJanela) {
        fJanela = std::make_unique<TfrmImpressoraVirtual>();
        MostrarPortas();
        fJanela->show();
    }
}

QStringList TVornImpressoraVirtual::Portas() const {
    QStringList r;
    // Empty until Iniciar creates the receiver. The TCP text always comes first, and the serial
    // text is added only when the receiver reports a path.
    if (!fRecepcao) return r;
    r << QString::fromStdString(fRecepcao->PortaTCP());
    if (!fRecepcao->PortaSerial().empty()) r << QString::fromStdString(fRecepcao->PortaSerial());
    return r;
}

std::string TVornImpressoraVirtual::Falhas() const {
    const TVornOpcoesRecepcao& o = fConfig.Recepcao;
    std::string r;
    // The separator is added only once r holds something, so a stop after 2048 bytes plus 9600
    // baud gives "para de ler após 2.048 bytes; lê a 9.600 baud".
    const auto mais = [&](const std::string& s) { r += (r.empty() ? "" : "; ") + s; };
    if (o.PararDeLerApos) mais("para de ler após " + Milhar(*o.PararDeLerApos) + " bytes");
    if (o.FecharApos)
        mais((o.Serial ? "fecha a conexão ou desliga a linha após " : "fecha a conexão após ") +
             Milhar(*o.FecharApos) + " bytes");
    if (o.Baud > 0) mais("lê a " + Milhar(static_cast<uint64_t>(o.Baud)) + " baud");
    if (o.Recusar) mais(o.Serial ? "recusa conexões e mantém a porta serial ocupada" : "recusa conexões");
    return r;
}

void TVornImpressoraVirtual::MostrarPortas() {
    if (!fJanela) return;
    const TVornParametrosVisualizacao& v = fConfig.Visualizacao;
    const auto mm = [](double x) { return QString::number(x, 'g', 4).replace('.', ','); };
    QString texto =
        QStringLiteral("<b>Porta:</b> %1").arg(Portas().join(QStringLiteral("&nbsp;&nbsp;ou&nbsp;&nbsp;")));
    // Serial was asked for, but the receiver has no path for it.
    if (fRecepcao && fConfig.Recepcao.Serial && fRecepcao->PortaSerial().empty())
        texto += QStringLiteral(" (porta serial indisponível)");
    texto += QStringLiteral("<br>%1 dpi, etiqueta de %2 x %3 mm%4")
                 .arg(v.DPI)
                 .arg(mm(v.LarguraMm), mm(v.AlturaMm))
                 .arg(v.Linguagem == lgNenhuma
                          ? QStringLiteral(", linguagem reconhecida pelos bytes")
                          : QStringLiteral(", ") + QString::fromStdString(NomeLinguagem(v.Linguagem)));
    if (!fConfig.Saida.empty())
        texto +=
            QStringLiteral("<br>Gravando em %1").arg(QString::fromStdString(fConfig.Saida).toHtmlEscaped());
    fJanela->MostrarPortas(texto, Falhas().empty() ? QString()
                                                   : QStringLiteral("Falhas simuladas: ") +
                                                         QString::fromStdString(Falhas()));
}

void TVornImpressoraVirtual::SerialTrocada(const std::string& ACaminho) {
    // An empty path means the serial port is gone after being turned off. Otherwise the new path
    // is logged, and in both cases the header is rebuilt.
    fLog(ACaminho.empty() ? "Porta serial indisponível depois de desligada" : "Porta: " + ACaminho);
    MostrarPortas();
}

void TVornImpressoraVirtual::Processar(TVornTrabalhoRecebido ARecebido) {
    auto t =
        std::make_shared<const TVornTrabalhoVirtual>(++fNumero, std::move(ARecebido), fConfig.Visualizacao);
    std::optional<std::vector<TVornAviso>> avisos;
    std::string linha = t->Resumo();
    if (!fConfig.Saida.empty()) {
        try {
            // avisos has no value when there is no output folder or when writing throws, so the
            // window then gets no findings list rather than an empty one.
            avisos = t->Gravar(PastaDoTrabalho(fConfig.Saida, t->Numero()));
            if (!avisos->empty())
                linha += "; " + Milhar(avisos->size()) + (avisos->size() == 1 ? " aviso" : " avisos");
        } catch (const std::exception& e) {
            // A failed write doesn't drop the job: the error text is added to its log line, and
            // the job is still shown and announced.
            linha += "; " + std::string(e.what());
        }
    }
    fLog(linha);
    if (fJanela) fJanela->Adicionar(t, std::move(avisos));
    emit TrabalhoProcessado(t->Numero());
}
