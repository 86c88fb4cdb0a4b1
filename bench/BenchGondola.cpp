// Composes a whole print run of gondola labels through the label component and sends the job to the
// null port, the way the print run does it: IniciarEtiqueta per label, the layout's drawing calls in
// millimetres at 203 dpi, FinalizarEtiqueta after the last label, one Imprimir.
//
// Reported per model: labels per second, the job's size in bytes and the peak memory of one run
// (getrusage ru_maxrss of a fresh process), with the budget of three times the job plus 50 MB.
//
// Another printer language is one more line in the registration at the bottom; the layout variant
// follows the model as in the print run.

#include "bench/ProcessoNovo.h"
#include "engine/VornETQ.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TProduto {
    std::string barras;
    std::string descricao; // UTF-8
    double preco;
};

// Valid EAN-13 codes from a 12-digit stem.
std::string Ean13(long long stem) {
    char d[13];
    std::snprintf(d, sizeof d, "%012lld", stem);
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += (d[i] - '0') * (i % 2 ? 3 : 1);
    return std::string(d, 12) + char('0' + (10 - soma % 10) % 10);
}

// A thousand products with Portuguese descriptions (accents go through the code page encoding).
const std::vector<TProduto>& Produtos() {
    static const std::vector<TProduto> produtos = [] {
        const char* nomes[] = {"AÇÚCAR CRISTAL UNIÃO 1KG",  "ARROZ TIPO 1 5KG",   "FEIJÃO CARIOCA 1KG",
                               "CAFÉ TORRADO E MOÍDO 500G", "ÓLEO DE SOJA 900ML", "MACARRÃO ESPAGUETE 500G",
                               "LEITE UHT INTEGRAL 1L",     "SABÃO EM PÓ 1KG",    "PÃO DE FORMA 400G",
                               "FARINHA DE MANDIOCA 1KG"};
        std::vector<TProduto> v;
        for (int i = 0; i < 1000; ++i)
            v.push_back({Ean13(789100000000LL + i * 37), nomes[i % 10], 1.99 + (i * 7919 % 250000) / 100.0});
        return v;
    }();
    return produtos;
}

// "##,##0.00" with '.' grouping thousands and ',' before the decimals.
std::string FormatarPreco(double preco) {
    const long long centavos = static_cast<long long>(preco * 100 + 0.5);
    const std::string digitos = std::to_string(centavos / 100);
    std::string r;
    for (size_t i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0) r += '.';
        r += digitos[i];
    }
    r += ',';
    r += static_cast<char>('0' + centavos % 100 / 10);
    r += static_cast<char>('0' + centavos % 10);
    return r;
}

// The gondola layout of the print run, in millimetres; the variant follows the model.
void DesenharGondola(TVornETQ& etq, const TProduto& p) {
    const std::string preco = FormatarPreco(p.preco);
    switch (etq.Modelo()) {
    case etqZPLII:
        etq.ImprimirCaixa(3, 3, 90, 5, 5, 0, 4);
        etq.ImprimirTexto(orNormal, "S", 10, 10, 8, 3, p.descricao, 0, false);
        etq.ImprimirBarras(orNormal, barEAN13, 2, 2, 13, 5, p.barras, 10, becSIM);
        etq.ImprimirCaixa(13, 32, 56, 17, 1, 1, 0);
        etq.ImprimirTexto(orNormal, "G", 40, 80, 18, 35, "R$", 0, false);
        etq.ImprimirTexto(orNormal, "G", 55, 100, 15, 50, preco, 0, false);
        break;
    case etqEscLabel:
        etq.DefinirCor(0xFF0000, 255, 0x00FFFF, 200);
        etq.ImprimirCaixa(2, 1, 85, 7, 7, 0, 4);
        etq.DefinirCorPadrao();
        etq.ImprimirTexto(orNormal, "S", 9, 7, 9, 3, p.descricao, 0, false);
        etq.DefinirCor(0x0000FF, 255, 0xFFFFFF, 0);
        etq.ImprimirBarras(orNormal, barEAN13, 2, 2, 15, 5, p.barras, 10, becSIM);
        etq.DefinirCor(0x000000, 255, 0x008000, 150);
        etq.ImprimirCaixa(13, 32, 56, 17, 1, 1, 0);
        etq.DefinirCorPadrao();
        etq.ImprimirTexto(orNormal, "G", 40, 80, 18, 35, "R$", 0, false);
        etq.ImprimirTexto(orNormal, "G", 55, 100, 15, 50, preco, 0, false);
        break;
    default:
        etq.DefinirCor(0xFF0000, 0, 0x000000, 0);
        etq.ImprimirTexto(orNormal, 2, 2, 1, 8, 3, p.descricao, 0, false);
        etq.ImprimirBarras(orNormal, barEAN13, 2, 2, 13, 5, p.barras, 10, becSIM);
        etq.ImprimirCaixa(10, 32, 56, 13, 1, 1, 0);
        etq.ImprimirTexto(orNormal, 3, 3, 2, 16, 35, "R$", 0, false);
        etq.ImprimirTexto(orNormal, 3, 4, 4, 12, 50, preco, 0, false);
        break;
    }
}

// Settings as the print run applies them.
void Configurar(TVornETQ& etq, TVornETQModelo modelo) {
    etq.SetModelo(modelo);
    etq.SetDPI(dpi203);
    etq.SetPorta("NULL");
    etq.SetLimparMemoria(true);
    etq.SetTemperatura(10);
    etq.SetVelocidade(-1);
    etq.SetBackFeed(bfNone);
    etq.SetUnidade(etqMilimetros);
    etq.SetMargemEsquerda(0);
    etq.SetOrigem(ogNone);
    etq.SetPaginaDeCodigo(pce850);
}

void ImprimirGondolas(TVornETQ& etq, int64_t etiquetas) {
    const auto& produtos = Produtos();
    etq.Ativar();
    for (int64_t i = 0; i < etiquetas; ++i) {
        etq.IniciarEtiqueta();
        DesenharGondola(etq, produtos[static_cast<size_t>(i) % produtos.size()]);
        if (i + 1 == etiquetas) etq.FinalizarEtiqueta(1, 0);
    }
    etq.Imprimir(1, 0);
    etq.Desativar();
}

// One print run in this process, to the null port, then the same job to a file port for its size.
// Prints the peak memory of the first run in MB and the job's size in bytes.
int UmaImpressao(TVornETQModelo modelo, int64_t etiquetas) {
    {
        TVornETQ etq;
        Configurar(etq, modelo);
        ImprimirGondolas(etq, etiquetas);
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const double picoMB = uso.ru_maxrss / 1024.0; // kilobytes on Linux

    char pasta[] = "/tmp/etiquetas-bench-XXXXXX";
    if (!mkdtemp(pasta)) return 1;
    const std::filesystem::path arquivo = std::filesystem::path(pasta) / "job.prn";
    uintmax_t bytes = 0;
    {
        TVornETQ etq;
        Configurar(etq, modelo);
        etq.SetPorta(arquivo.string());
        ImprimirGondolas(etq, etiquetas);
        etq.Desativar();
        bytes = std::filesystem::file_size(arquivo);
    }
    std::filesystem::remove_all(pasta);
    std::printf("%.3f %ju\n", picoMB, bytes);
    return 0;
}

struct TMedida {
    double picoMB = 0;
    uintmax_t bytes = 0;
};

// Peak memory and job size of one print run in a fresh process of this program: the benchmark's
// own process has run earlier iterations and other models, which would blur the figure.
TMedida MedirEmProcessoNovo(TVornETQModelo modelo, int64_t etiquetas) {
    TMedida m;
    const std::string saida =
        SaidaEmProcessoNovo({"bench_gondola", "--uma-impressao", std::to_string(static_cast<int>(modelo)),
                             std::to_string(etiquetas)});
    if (std::sscanf(saida.c_str(), "%lf %ju", &m.picoMB, &m.bytes) != 2) m = {};
    return m;
}

void BM_Gondolas(benchmark::State& state) {
    const auto modelo = static_cast<TVornETQModelo>(state.range(0));
    const int64_t etiquetas = state.range(1);
    for (auto _ : state) {
        TVornETQ etq;
        Configurar(etq, modelo);
        ImprimirGondolas(etq, etiquetas);
    }
    state.SetLabel(std::string(EnumName(modelo)));
    state.counters["labels/s"] =
        benchmark::Counter(static_cast<double>(etiquetas), benchmark::Counter::kIsIterationInvariantRate);
    const TMedida m = MedirEmProcessoNovo(modelo, etiquetas);
    if (m.bytes == 0) state.SkipWithError("the fresh process measuring one run failed");
    state.counters["job_bytes"] = static_cast<double>(m.bytes);
    state.counters["job_MB"] = m.bytes / 1048576.0;
    state.counters["peak_MB"] = m.picoMB;
    state.counters["budget_MB"] = 3.0 * m.bytes / 1048576.0 + 50.0;
}

} // namespace

// One line per printer language: {model, labels}.
BENCHMARK(BM_Gondolas)
    ->Args({etqPpla, 100000})
    ->Args({etqZPLII, 100000})
    ->Args({etqEpl2, 100000})
    ->Args({etqEscLabel, 100000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--uma-impressao")
        return UmaImpressao(static_cast<TVornETQModelo>(std::atoi(argv[2])), std::atoll(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
