// The job renderer: one gondola label drawn, and the first label of a 10,000-label run shown (the
// job split into its labels, then its first label drawn), as the preview window does. Then what
// "Visualizar" does for a list of 10,000 labels, window included: the list composed as the print run
// composes it, the preview window opened on it offscreen and its first label painted.
#include "app/uVisualizacao.h"
#include "engine/VornETQ.h"
#include "impressao/VornCodigoBarras.h"
#include "impressao/VornImpressaoGondola.h"
#include "preview/VornVisualizador.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

std::string Job(TVornETQModelo AModelo, int ALabels) {
    QTemporaryDir pasta;
    const QString arq = pasta.filePath(QStringLiteral("job.prn"));
    TVornETQ etq;
    etq.SetDPI(dpi203);
    etq.SetModelo(AModelo);
    etq.SetPorta("FILE:" + arq.toStdString());
    etq.SetUnidade(etqMilimetros);
    etq.SetMargemEsquerda(5);
    etq.SetPaginaDeCodigo(pce850);
    etq.Ativar();
    TVornRegistroEtiqueta r;
    r.BARRAS = QStringLiteral("7891234567895");
    r.DESCRICAO = QStringLiteral("ARROZ TIPO 1 5KG");
    r.PRECO = 999.99;
    r.QTIMPRESSAO = ALabels;
    TVornListaEtiquetas labels;
    ImprimirGondolas(etq, {r}, 0, labels);
    QFile f(arq);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

TVornParametrosVisualizacao Parametros() {
    TVornParametrosVisualizacao p;
    p.LarguraMm = 100;
    p.AlturaMm = 30;
    return p;
}

void UmaEtiqueta(benchmark::State& st, TVornETQModelo AModelo) {
    const TVornVisualizador v(Job(AModelo, 1), Parametros());
    for (auto _ : st)
        benchmark::DoNotOptimize(v.Renderizar(0));
}

void PrimeiraDeDezMil(benchmark::State& st, TVornETQModelo AModelo) {
    const std::string job = Job(AModelo, 10000);
    for (auto _ : st) {
        const TVornVisualizador v(job, Parametros());
        benchmark::DoNotOptimize(v.Renderizar(0));
    }
    st.counters["job_MB"] = static_cast<double>(job.size()) / 1e6;
}

// A label list as the main window builds it: 100 products of 100 labels each, accent-free descriptions,
// prices from 1,99 to 2.501,98 (the wide ones print narrower).
TVornListaEtiquetas ListaDezMil() {
    const char* nomes[] = {"ACUCAR CRISTAL UNIAO 1KG", "ARROZ TIPO 1 5KG", "FEIJAO CARIOCA 1KG",
                           "CAFE TORRADO E MOIDO 500G", "OLEO DE SOJA 900ML"};
    TVornListaEtiquetas l;
    for (int i = 0; i < 100; ++i) {
        TVornRegistroEtiqueta r;
        r.CODPROD = i + 1;
        r.BARRAS = QStringLiteral("789100%1").arg(i * 37, 6, 10, QLatin1Char('0'));
        r.BARRAS += QChar::fromLatin1(DigitoVerificador(r.BARRAS.toStdString()));
        r.DESCRICAO = QString::fromLatin1(nomes[i % 5]);
        r.PRECO = 1.99 + (i * 7919 % 250000) / 100.0;
        r.QTIMPRESSAO = 100;
        l.push_back(r);
    }
    return l;
}

// Notes the first time a widget is painted.
class TPintura : public QObject {
public:
    bool Pintado = false;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override {
        if (Evento->type() == QEvent::Paint) Pintado = true;
        return QObject::eventFilter(Objeto, Evento);
    }
};

void VisualizarDezMil(benchmark::State& st, TVornETQModelo AModelo) {
    const TVornListaEtiquetas lista = ListaDezMil();
    TVornConfigImpressao config; // the settings tab's defaults
    config.Modelo = AModelo;
    const TVornImpressoraGondola impressora{config.Modelo, config.DPI, config.MargemEsquerda};
    const TVornTamanhoEtiqueta tamanho;
    const auto avisos = [&](const TVornRegistroEtiqueta& r) { return AvisosGondola(r, impressora, tamanho); };
    size_t bytes = 0;
    for (auto _ : st) {
        // The window as "Visualizar" opens it, composition and all, until its label is painted.
        std::unique_ptr<TfrmVisualizacao> janela =
            TfrmVisualizacao::DaImpressao(config, config.Avanco, tamanho, lista, avisos);
        TPintura pintura;
        janela->findChild<QLabel*>(QStringLiteral("imgEtiqueta"))->installEventFilter(&pintura);
        janela->show();
        while (!pintura.Pintado)
            QCoreApplication::processEvents();
        bytes = janela->Job().size();
        if (janela->Quantidade() != 10000) st.SkipWithError("a janela não tem 10.000 etiquetas");
    }
    st.counters["job_MB"] = static_cast<double>(bytes) / 1e6;
}

} // namespace

BENCHMARK_CAPTURE(UmaEtiqueta, ZPL, etqZPLII)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UmaEtiqueta, PPLA, etqPpla)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UmaEtiqueta, EPL2, etqEpl2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrimeiraDeDezMil, ZPL, etqZPLII)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrimeiraDeDezMil, PPLA, etqPpla)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrimeiraDeDezMil, EPL2, etqEpl2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VisualizarDezMil, ZPL, etqZPLII)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VisualizarDezMil, PPLA, etqPpla)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VisualizarDezMil, EPL2, etqEpl2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VisualizarDezMil, PPLB, etqPplb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VisualizarDezMil, ESC, etqEscLabel)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
