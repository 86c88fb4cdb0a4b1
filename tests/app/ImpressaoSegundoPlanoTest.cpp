// Long print runs from the main window: the run goes on off the window's thread while the window
// keeps answering, a progress dialog shows for a run that lasts, Cancelar stops at a label end, a
// run that stopped says how many labels the printer took and prints only the rest on request, a
// run of more than 10,000 labels asks first. Against real lines: a loopback TCP printer stand-in
// that reads slowly or resets, and a socat pseudo-terminal pair read at the pace of 9600 baud.

#include "impressao/VornCodigoBarras.h"
#include "impressao/VornImpressaoGondola.h"
#include "tests/app/Caixas.h"
#include "tests/app/ImpressoraTCP.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/app/JobsGondola.h"
#include "tests/device/TransportSupport.h"
#include "tests/engine/ShowBytes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cups/cups.h>

#include <gmock/gmock.h>

using namespace JobsGondola;
using ::testing::MatchesRegex;

namespace {

// A list of Linhas products, PorLinha labels each, all different.
TVornListaEtiquetas Lista(int Linhas, int PorLinha) {
    TVornListaEtiquetas l;
    for (int i = 0; i < Linhas; ++i) {
        // Valid EAN-13 codes: a run with invalid ones would ask first.
        std::string Barras = QStringLiteral("789100%1").arg(i, 6, 10, QLatin1Char('0')).toStdString();
        Barras += DigitoVerificador(Barras);
        l.push_back(Linha(Barras.c_str(),
                          QStringLiteral("PRODUTO %1").arg(i, 5, 10, QLatin1Char('0')).toUtf8().constData(),
                          1.5 + i, PorLinha, i + 1));
    }
    return l;
}

// Labels of a PPLA job: each one starts with STX L.
size_t EtiquetasNoJob(const std::string& Job) {
    return Ocorrencias(Job, STX + "L");
}

class ImpressaoSegundoPlano : public JanelaPrincipal {
protected:
    std::unique_ptr<TfrmPrincipalTeste> w;

    void SetUp() override {
        JanelaPrincipal::SetUp();
        w = Abrir();
        Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(etqPpla);
    }
    void Preencher(const TVornListaEtiquetas& Lista) {
        w->ClientDataSet1().Clear();
        for (const TVornRegistroEtiqueta& r : Lista)
            w->ClientDataSet1().Append(r);
    }
    void Porta(const std::string& Texto) {
        Controle<QComboBox>(*w, "cbPorta")->setEditText(QString::fromStdString(Texto));
    }
    std::vector<TCaixaVista> Imprimir(std::vector<QMessageBox::StandardButton> Respostas = {}) {
        return ComCaixas(
            [&] { QTest::mouseClick(Controle<QAbstractButton>(*w, "btnImprimir"), Qt::LeftButton); },
            std::move(Respostas));
    }
    // The job the list makes, as one run to a file sends it.
    std::string JobInteiro() {
        const QString Arquivo = Pasta.filePath("inteiro.prn");
        Porta("FILE:" + Arquivo.toStdString());
        EXPECT_TRUE(Imprimir().empty());
        QFile f(Arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    QDialog* Dialogo() const { return w->findChild<QDialog*>(QStringLiteral("dlgImpressao")); }
};

// Watches a run from the window's own event loop: the longest time between two turns of it, what the
// progress dialog said, and a click on its Cancelar once the printer has taken some labels.
class TObservador {
public:
    explicit TObservador(QWidget& Janela, int CancelarApos = -1) {
        fRelogio.start();
        fTimer.setInterval(10);
        QObject::connect(&fTimer, &QTimer::timeout, [this, &Janela, CancelarApos] {
            fMaiorPausa = std::max(fMaiorPausa, fRelogio.restart());
            auto* d = Janela.findChild<QDialog*>(QStringLiteral("dlgImpressao"));
            if (!d || !d->isVisible()) return;
            fDialogoVisto = true;
            const QString Texto = d->findChild<QLabel*>(QStringLiteral("lblAndamento"))->text();
            fTextos << Texto;
            const QRegularExpression Numero(QStringLiteral("Enviando etiqueta ([0-9.]+) de"));
            const auto m = Numero.match(Texto);
            if (CancelarApos >= 0 && !fCancelou && m.hasMatch() &&
                m.captured(1).remove(QLatin1Char('.')).toInt() > CancelarApos) {
                fCancelou = true;
                d->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
            }
        });
        fTimer.start();
    }
    qint64 MaiorPausa() const { return fMaiorPausa; }
    bool DialogoVisto() const { return fDialogoVisto; }
    bool Cancelou() const { return fCancelou; }
    const QStringList& Textos() const { return fTextos; }

private:
    QTimer fTimer;
    QElapsedTimer fRelogio;
    qint64 fMaiorPausa = 0;
    bool fDialogoVisto = false;
    bool fCancelou = false;
    QStringList fTextos;
};

} // namespace

// A printer that reads slowly, over TCP or a serial line: its port, and what it received once
// nothing more came.
class TImpressoraLenta {
public:
    virtual ~TImpressoraLenta() = default;
    virtual std::string Porta() = 0;
    virtual std::string Recebido() = 0;
};

// About 100 KB a second, through a small receive window.
class TImpressoraTCPLenta : public TImpressoraLenta {
public:
    std::string Porta() override { return fImpressora.Porta(); }
    std::string Recebido() override {
        const auto r = fImpressora.RecebidoQuandoQuieto();
        return r.size() == 1 ? r[0] : "(" + std::to_string(r.size()) + " connections)";
    }

private:
    TImpressoraTCP fImpressora{{.Bloco = 1024, .Pausa = std::chrono::milliseconds(10), .ReiniciarApos = 0}};
};

// A socat pair whose far end is read at about 100 KB a second; the window's COM1 is its near end.
class TImpressoraSerialLenta : public TImpressoraLenta {
public:
    explicit TImpressoraSerialLenta(TVornETQ& Etq) : fPar(fDir / "ttyS0", fDir / "impressora") {
        Etq.Device().Serial().SetPastaDispositivos(fDir.path().string());
        fLeitor = std::thread([this] {
            transporte_teste::TPontaRemota Ponta(fDir / "impressora");
            for (std::string s; !(s = Ponta.Ler(1024, 1000)).empty();) {
                fRecebido += s;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~TImpressoraSerialLenta() override { Recebido(); }
    std::string Porta() override { return "COM1"; }
    std::string Recebido() override {
        if (fLeitor.joinable()) fLeitor.join();
        return fRecebido;
    }

private:
    TempDir fDir;
    transporte_teste::TParPty fPar;
    std::string fRecebido;
    std::thread fLeitor;
};

TEST_F(ImpressaoSegundoPlano, ALongRunKeepsTheWindowAnsweringAndCancelStopsAtALabelEnd) {
    Preencher(Lista(10, 400)); // 4,000 labels, far more than the lines' buffers hold
    const std::string Inteiro = JobInteiro();
    ASSERT_EQ(EtiquetasNoJob(Inteiro), 4000u);
    const struct {
        const char* Nome;
        std::function<std::unique_ptr<TImpressoraLenta>(TVornETQ&)> Criar;
    } Casos[] = {
        {"tcp", [](TVornETQ&) { return std::unique_ptr<TImpressoraLenta>(new TImpressoraTCPLenta); }},
        {"serial",
         [](TVornETQ& e) { return std::unique_ptr<TImpressoraLenta>(new TImpressoraSerialLenta(e)); }},
    };
    for (const auto& c : Casos) {
        SCOPED_TRACE(c.Nome);
        std::unique_ptr<TImpressoraLenta> Impressora = c.Criar(w->VornETQ());
        Porta(Impressora->Porta());
        TObservador Observador(*w, 1500);
        const auto Vistas = Imprimir();

        EXPECT_TRUE(Observador.DialogoVisto());
        EXPECT_TRUE(Observador.Cancelou());
#ifndef __SANITIZE_ADDRESS__
        // An instrumented build's own pace is no measure of the window's.
        EXPECT_LT(Observador.MaiorPausa(), 100) << "the window's events waited that long";
#endif
        ASSERT_FALSE(Observador.Textos().isEmpty());
        EXPECT_THAT(Observador.Textos().back().toStdString(),
                    MatchesRegex("Enviando etiqueta [0-9.]+ de 4\\.000\n[0-9,]+ (KB|MB) enviados\n"
                                 "Tempo restante: .*"));

        // Cancelled: how far it got, and the offer of the rest, answered "Não" by default.
        ASSERT_EQ(Vistas.size(), 1u);
        const std::string Texto = Vistas[0].Texto.toStdString();
        EXPECT_THAT(Texto, MatchesRegex("Impressão cancelada\\.\nImpressora recebeu [0-9.]+ de 4\\.000 "
                                        "etiquetas\\.\nImprimir somente as [0-9.]+ etiquetas restantes\\?"));
        EXPECT_EQ(Vistas[0].Botoes, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
        const int Recebidas = QString::fromStdString(Texto.substr(Texto.find("Impressora recebeu ") + 19))
                                  .section(' ', 0, 0)
                                  .remove('.')
                                  .toInt();

        // Whole labels only, the run's own bytes up to the label where it stopped; nothing came later.
        const std::string Recebido = Impressora->Recebido();
        EXPECT_EQ(EtiquetasNoJob(Recebido), static_cast<size_t>(Recebidas));
        EXPECT_LT(Recebidas, 4000);
        EXPECT_TRUE(Recebido == Inteiro.substr(0, Recebido.size()));
        EXPECT_EQ(Inteiro.substr(Recebido.size(), 2), STX + "L");
        EXPECT_FALSE(w->VornETQ().Ativo());
        EXPECT_EQ(w->ClientDataSet1().Count(), 10); // the list stays
    }
}

TEST_F(ImpressaoSegundoPlano, APrinterThatResetsSaysHowManyLabelsItTookAndThenPrintsOnlyTheRest) {
    Preencher(Lista(4, 500)); // 2,000 labels
    const std::string Inteiro = JobInteiro();
    TImpressoraTCP Impressora({.Bloco = 8192, .Pausa = std::chrono::milliseconds(1), .ReiniciarApos = 60000});
    Porta(Impressora.Porta());
    const auto Vistas = Imprimir({QMessageBox::Yes});

    ASSERT_EQ(Vistas.size(), 1u);
    const std::string Texto = Vistas[0].Texto.toStdString();
    EXPECT_THAT(Texto, MatchesRegex("Conexão encerrada por 127\\.0\\.0\\.1:[0-9]+ durante o envio: .*\n\n"
                                    "Impressora recebeu [0-9.]+ de 2\\.000 etiquetas\\.\n"
                                    "Imprimir somente as [0-9.]+ etiquetas restantes\\?"));
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Critical);
    const int Recebidas = QString::fromStdString(Texto.substr(Texto.find("Impressora recebeu ") + 19))
                              .section(' ', 0, 0)
                              .remove('.')
                              .toInt();
    EXPECT_GT(Recebidas, 0);
    EXPECT_LT(Recebidas, 2000);

    // The rest, on a new connection: exactly the labels from the first one not acknowledged.
    const std::vector<std::string> Recebido = Impressora.RecebidoQuandoQuieto();
    ASSERT_EQ(Recebido.size(), 2u);
    EXPECT_EQ(EtiquetasNoJob(Recebido[1]), static_cast<size_t>(2000 - Recebidas));
    ASSERT_LE(Recebido[1].size(), Inteiro.size());
    EXPECT_BYTES_EQ(Recebido[1], Inteiro.substr(Inteiro.size() - Recebido[1].size()));
    EXPECT_EQ(Recebido[1].substr(0, 2), STX + "L");
    EXPECT_FALSE(w->VornETQ().Ativo());
}

TEST_F(ImpressaoSegundoPlano, ARunOfMoreThanTenThousandLabelsAsksFirst) {
    const QString Arquivo = Pasta.filePath("grande.prn");
    Porta("FILE:" + Arquivo.toStdString());
    Preencher(Lista(1, 10001));
    auto Vistas = Imprimir(); // the default answer
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Imprimir 10.001 etiquetas?"));
    EXPECT_EQ(Vistas[0].Botoes, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
    EXPECT_FALSE(QFile::exists(Arquivo));

    Vistas = Imprimir({QMessageBox::Yes});
    ASSERT_EQ(Vistas.size(), 1u);
    QFile f(Arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(EtiquetasNoJob(f.readAll().toStdString()), 10001u);
    EXPECT_EQ(w->Etiquetas().size(), 10001u);

    Preencher(Lista(1, 10000)); // up to 10,000 it prints at once
    EXPECT_TRUE(Imprimir().empty());
}

TEST(ImpressaoSpooler, ACancelledRunLeavesNoJobThatPrintsLater) {
    const std::string Saida = Env("VORN_CUPS_SAIDA_ETIQUETADORA");
    if (Env("CUPS_SERVER").empty() || Saida.empty())
        GTEST_SKIP() << "needs the private CUPS server of scripts/com-cups-teste.sh";
    const TVornListaEtiquetas L = Lista(3, 1000);
    auto Preparar = [](TVornETQ& Etq, const std::string& Porta) {
        Etq.SetModelo(etqPpla);
        Etq.SetUnidade(etqMilimetros);
        Etq.SetPorta(Porta);
        Etq.Ativar();
    };
    std::string Inteiro;
    {
        TVornETQ Etq;
        Etq.Device().SetHookEnviaString([&](const std::string& b) { Inteiro += b; });
        Preparar(Etq, "DLL");
        TVornEtiquetasImpressao Etiquetas;
        ImprimirGondolas(Etq, L, 600, Etiquetas);
    }
    auto Ativos = [] {
        cups_job_t* Jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &Jobs, "Etiquetadora", 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(n, Jobs);
        return n;
    };
    // Cancelled before anything went out, and once the first part had gone to the spooler.
    for (const size_t CancelarApos : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(CancelarApos);
        WriteFile(Saida, "");
        TVornETQ Etq;
        Preparar(Etq, "RAW:Etiquetadora");
        std::atomic<bool> Cancelar{CancelarApos == 0};
        TVornControleImpressao Controle;
        Controle.Cancelar = &Cancelar;
        Controle.AoAndar = [&](const TVornAndamentoImpressao& a) {
            if (a.Enviadas >= CancelarApos) Cancelar = true;
        };
        TVornEtiquetasImpressao Etiquetas;
        const TVornAndamentoImpressao Fim = ImprimirGondolas(Etq, L, 600, Etiquetas, Controle);
        EXPECT_TRUE(Fim.Cancelada);
        EXPECT_LT(Fim.Recebidas, 3000u);
        EXPECT_EQ(Ativos(), 0);
        const std::string Recebido = EsperarArquivo(Saida, Fim.BytesRecebidos, 5000);
        EXPECT_EQ(EtiquetasNoJob(Recebido), Fim.Recebidas);
        EXPECT_TRUE(Recebido == Inteiro.substr(0, Recebido.size()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Ativos(), 0);
}
