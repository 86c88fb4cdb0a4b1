// The job renderer: one gondola label drawn, and the first label of a 10,000-label run shown (the
// job split into its labels, then its first label drawn), as the preview window does.
#include "engine/VornETQ.h"
#include "impressao/VornImpressaoGondola.h"
#include "preview/VornVisualizador.h"

#include <QFile>
#include <QGuiApplication>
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

} // namespace

BENCHMARK_CAPTURE(UmaEtiqueta, ZPL, etqZPLII)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UmaEtiqueta, PPLA, etqPpla)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UmaEtiqueta, EPL2, etqEpl2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrimeiraDeDezMil, ZPL, etqZPLII)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrimeiraDeDezMil, PPLA, etqPpla)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrimeiraDeDezMil, EPL2, etqEpl2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
