// Composes a print run of 100,000 gondola labels through the label component, as the print run
// drives it (every label finished, one Imprimir to the null port), in each printer language, and
// beside it the same job written by a plain formatter (bench/FormatadorGondola.h; a test checks that
// both give the same bytes). Each iteration runs both, one after the other, so that the ratio
// compares them under the same load.
//
// Reported per language: the component's CPU time (the benchmark's time), labels per second, the
// formatter's CPU time and the ratio of the two, heap allocations per label (a counting operator
// new), the job's size, and the peak memory of one run measured in a fresh process that did nothing
// else (VmHWM: the peak of that process's own memory, which an exec does not inherit), with its
// budget of the job plus 20 MB.

#include "bench/FormatadorGondola.h"
#include "bench/ProcessoNovo.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

std::atomic<uint64_t> gAlocacoes{0};

} // namespace

// Every allocation of the program is counted. (These replace the library's operators, so memory
// from operator new is malloc's own, which the compiler cannot see.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAlocacoes.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace gondola_bench;

double SegundosDeCPU() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The peak of this process's memory so far, in MB.
double PicoMB() {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmHWM:", 0) == 0) return std::atof(linha.c_str() + 6) / 1024.0;
    return 0;
}

void Compor(TVornETQModelo modelo, int64_t etiquetas) {
    TVornETQ etq;
    Configurar(etq, modelo);
    etq.SetPorta("NULL");
    etq.Ativar();
    ComporComOComponente(etq, etiquetas);
    etq.Desativar();
}

// One print run in this process, as Compor runs it (the job sent to the null port): prints the peak
// memory in MB. The job's size comes from the formatter, whose bytes are the component's.
int UmaImpressao(TVornETQModelo modelo, int64_t etiquetas) {
    Compor(modelo, etiquetas);
    std::printf("%.3f\n", PicoMB());
    return 0;
}

double PicoEmProcessoNovo(TVornETQModelo modelo, int64_t etiquetas) {
    const std::string saida =
        SaidaEmProcessoNovo({"bench_gondola", "--uma-impressao", std::to_string(static_cast<int>(modelo)),
                             std::to_string(etiquetas)});
    double pico = 0;
    return std::sscanf(saida.c_str(), "%lf", &pico) == 1 ? pico : 0;
}

void BM_Gondolas(benchmark::State& state) {
    const auto modelo = static_cast<TVornETQModelo>(state.range(0));
    const int64_t etiquetas = state.range(1);
    Compor(modelo, 1000); // the code page tables and the like, built once per process
    double componente = 0, formatador = 0;
    uint64_t alocacoes = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const uint64_t a0 = gAlocacoes.load(std::memory_order_relaxed);
        const double t0 = SegundosDeCPU();
        Compor(modelo, etiquetas);
        const double t1 = SegundosDeCPU();
        alocacoes += gAlocacoes.load(std::memory_order_relaxed) - a0;
        {
            const std::string job = FormatarJob(modelo, etiquetas);
            benchmark::DoNotOptimize(job.data());
            bytes = job.size();
        }
        const double t2 = SegundosDeCPU();
        state.SetIterationTime(t1 - t0);
        componente += t1 - t0;
        formatador += t2 - t1;
    }
    const double iteracoes = static_cast<double>(state.iterations());
    state.SetLabel(std::string(EnumName(modelo)));
    state.counters["labels/s"] =
        benchmark::Counter(static_cast<double>(etiquetas), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["formatter_ms"] = formatador / iteracoes * 1000.0;
    state.counters["ratio"] = componente / formatador;
    state.counters["allocs/label"] =
        static_cast<double>(alocacoes) / iteracoes / static_cast<double>(etiquetas);
    const double pico = PicoEmProcessoNovo(modelo, etiquetas);
    if (pico <= 0) state.SkipWithError("the fresh process measuring one run failed");
    state.counters["job_MB"] = static_cast<double>(bytes) / 1048576.0;
    state.counters["peak_MB"] = pico;
    state.counters["budget_MB"] = static_cast<double>(bytes) / 1048576.0 + 20.0;
}

} // namespace

// One line per printer language: {model, labels}.
BENCHMARK(BM_Gondolas)
    ->Args({etqPpla, 100000})
    ->Args({etqPplb, 100000})
    ->Args({etqZPLII, 100000})
    ->Args({etqEpl2, 100000})
    ->Args({etqEscLabel, 100000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--uma-impressao")
        return UmaImpressao(static_cast<TVornETQModelo>(std::atoi(argv[2])), std::atoll(argv[3]));
    // Every large buffer comes fresh from the system and goes back when freed, for the component and
    // the formatter alike, as in a program's first print run: left to itself the allocator would
    // keep a buffer of a size it saw freed and hand it back warm, to one of the two and not the other.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
