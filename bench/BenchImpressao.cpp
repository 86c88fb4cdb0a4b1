// The program's print run as the "Imprimir" button runs it: a label list of 100 rows making 10,000
// labels, each composed with the gondola layout, the job sent in parts to the null port, the
// component deactivated. Settings as the settings tab's defaults give them (203 dpi, millimetres,
// code page 850, margin 5, advance 600); activation is part of each run.
//
// Reported per layout variant: the run's time, labels per second, and the peak memory of one run
// (getrusage ru_maxrss of a fresh process of this program). Target: a run under 1 s. One more line,
// a run of 1,000,000 labels (PPLA), shows that memory stays flat whatever the run's size: target
// under 100 MB peak.

#include "impressao/VornImpressaoGondola.h"
#include "bench/ProcessoNovo.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLinhas = 100;

// 100 rows of kEtiquetas / 100 labels each; descriptions as the main window stores them (accent-free,
// at most 40).
TVornListaEtiquetas Lista(int kEtiquetas) {
    const char* nomes[] = {"ACUCAR CRISTAL UNIAO 1KG",  "ARROZ TIPO 1 5KG",   "FEIJAO CARIOCA 1KG",
                           "CAFE TORRADO E MOIDO 500G", "OLEO DE SOJA 900ML", "MACARRAO ESPAGUETE 500G",
                           "LEITE UHT INTEGRAL 1L",     "SABAO EM PO 1KG",    "PAO DE FORMA 400G",
                           "FARINHA DE MANDIOCA 1KG"};
    TVornListaEtiquetas l;
    for (int i = 0; i < kLinhas; ++i) {
        TVornRegistroEtiqueta r;
        r.BARRAS = QStringLiteral("789100%1").arg(i * 37, 7, 10, QLatin1Char('0'));
        r.DESCRICAO = QString::fromLatin1(nomes[i % 10]);
        r.PRECO = 1.99 + (i * 7919 % 250000) / 100.0;
        r.QTIMPRESSAO = kEtiquetas / kLinhas;
        r.CODPROD = i + 1;
        l.push_back(r);
    }
    return l;
}

void Ativar(TVornETQ& etq, TVornETQModelo modelo) {
    etq.Desativar();
    etq.SetDPI(dpi203);
    etq.SetModelo(modelo);
    etq.SetPorta("NULL");
    etq.SetLimparMemoria(true);
    etq.SetTemperatura(10);
    etq.SetVelocidade(-1);
    etq.SetBackFeed(bfNone);
    etq.SetUnidade(etqMilimetros);
    etq.SetMargemEsquerda(5);
    etq.SetOrigem(ogNone);
    etq.SetPaginaDeCodigo(pce850);
    etq.Ativar();
}

// One run in this process; prints the peak memory in MB.
int UmaImpressao(TVornETQModelo modelo, int n) {
    const TVornListaEtiquetas lista = Lista(n);
    {
        TVornETQ etq;
        TVornEtiquetasImpressao etiquetas;
        Ativar(etq, modelo);
        ImprimirGondolas(etq, lista, 600, etiquetas);
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("%.3f\n", uso.ru_maxrss / 1024.0); // kilobytes on Linux
    return 0;
}

// The peak memory of one run in a fresh process: the benchmark's own process has run earlier
// iterations and other variants, which would blur the figure.
double PicoEmProcessoNovo(TVornETQModelo modelo, int n) {
    const std::string saida = SaidaEmProcessoNovo(
        {"bench_impressao", "--uma-impressao", std::to_string(static_cast<int>(modelo)), std::to_string(n)});
    double pico = 0;
    return std::sscanf(saida.c_str(), "%lf", &pico) == 1 ? pico : 0;
}

void BM_ImpressaoGondola(benchmark::State& state) {
    const auto modelo = static_cast<TVornETQModelo>(state.range(0));
    const int kEtiquetas = static_cast<int>(state.range(1));
    const TVornListaEtiquetas lista = Lista(kEtiquetas);
    TVornETQ etq;
    TVornEtiquetasImpressao etiquetas;
    for (auto _ : state) {
        Ativar(etq, modelo);
        ImprimirGondolas(etq, lista, 600, etiquetas);
    }
    if (etiquetas.size() != static_cast<size_t>(kEtiquetas)) state.SkipWithError("wrong number of labels");
    state.SetLabel(std::string(EnumName(modelo)));
    state.counters["labels/s"] =
        benchmark::Counter(static_cast<double>(kEtiquetas), benchmark::Counter::kIsIterationInvariantRate);
    const double pico = PicoEmProcessoNovo(modelo, kEtiquetas);
    if (pico == 0) state.SkipWithError("the fresh process measuring one run failed");
    state.counters["peak_MB"] = pico;
}

} // namespace

// One line per layout variant: G (PPLA, and every language without a variant of its own), Z, E.
BENCHMARK(BM_ImpressaoGondola)
    ->Args({etqPpla, 10000})
    ->Args({etqZPLII, 10000})
    ->Args({etqEscLabel, 10000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// A million labels: one run is enough to see the time and the memory.
BENCHMARK(BM_ImpressaoGondola)
    ->Args({etqPpla, 1000000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--uma-impressao")
        return UmaImpressao(static_cast<TVornETQModelo>(std::atoi(argv[2])), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
