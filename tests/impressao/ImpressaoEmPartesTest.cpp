// A long print run goes to the printer in parts of whole labels: the bytes are those of the one job
// the labels make, in order, in every language; a run that resumes at a label sends exactly the rest
// of that job; memory stays flat whatever the run's size.

#include "impressao/VornImpressaoGondola.h"
#include "tests/engine/ShowBytes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// A component as the settings tab's defaults set it up, sending to the host's callbacks, which keep
// every byte.
class TImpressoraGancho {
public:
    explicit TImpressoraGancho(TVornETQModelo Modelo) {
        Etq.SetDPI(dpi203);
        Etq.SetModelo(Modelo);
        Etq.SetLimparMemoria(true);
        Etq.SetTemperatura(10);
        Etq.SetVelocidade(-1);
        Etq.SetUnidade(etqMilimetros);
        Etq.SetMargemEsquerda(5);
        Etq.SetPaginaDeCodigo(pce850);
        Etq.SetPorta("DLL");
        Etq.Device().SetHookEnviaString([this](const std::string& b) {
            Recebido += b;
            ++Chamadas;
        });
    }
    TVornETQ Etq;
    std::string Recebido;
    int Chamadas = 0;
};

// Rows whose labels all differ, so that a label out of place shows.
TVornListaEtiquetas Lista(int Linhas, int PorLinha) {
    TVornListaEtiquetas l;
    for (int i = 0; i < Linhas; ++i) {
        TVornRegistroEtiqueta r;
        r.BARRAS = QStringLiteral("789100%1").arg(i, 6, 10, QLatin1Char('0'));
        r.DESCRICAO = QStringLiteral("PRODUTO %1").arg(i, 5, 10, QLatin1Char('0'));
        r.PRECO = 1.5 + i;
        r.QTIMPRESSAO = PorLinha;
        r.CODPROD = i + 1;
        l.push_back(r);
    }
    return l;
}

// The one job the labels make, composed label after label and sent by one Imprimir.
std::string JobUnico(TVornETQModelo Modelo, const TVornListaEtiquetas& Lista) {
    TImpressoraGancho p(Modelo);
    p.Etq.Ativar();
    for (const TVornRegistroEtiqueta& e : ExpandirEtiquetas(Lista)) {
        p.Etq.IniciarEtiqueta();
        DesenharGondola(p.Etq, e);
        FinalizarEtiquetaComCopiasEAvanco(p.Etq, 600);
    }
    ImprimirEtiquetaComCopiasEAvanco(p.Etq, 600);
    return p.Recebido;
}

} // namespace

TEST(ImpressaoEmPartes, ALongRunSendsTheOneJobsBytesInPartsAndItsRestFromAnyLabel) {
    const TVornListaEtiquetas lista = Lista(30, 50); // 1,500 labels: several parts
    for (const TVornETQModelo modelo : {etqPpla, etqPplb, etqZPLII, etqEpl2, etqEscLabel}) {
        SCOPED_TRACE(EnumName(modelo));
        const std::string unico = JobUnico(modelo, lista);

        TImpressoraGancho inteira(modelo);
        inteira.Etq.Ativar();
        TVornEtiquetasImpressao etiquetas;
        const TVornAndamentoImpressao a = ImprimirGondolas(inteira.Etq, lista, 600, etiquetas);
        EXPECT_BYTES_EQ(inteira.Recebido, unico);
        EXPECT_GT(inteira.Chamadas, 2); // in parts
        EXPECT_EQ(etiquetas.size(), 1500u);
        EXPECT_EQ(a.Recebidas, 1500u);
        EXPECT_FALSE(a.Cancelada);
        EXPECT_FALSE(inteira.Etq.Ativo());

        // From label 777 on: the same job's bytes from where that label begins.
        TImpressoraGancho resto(modelo);
        resto.Etq.Ativar();
        TVornControleImpressao c;
        c.Primeira = 777;
        const TVornAndamentoImpressao r = ImprimirGondolas(resto.Etq, lista, 600, etiquetas, c);
        ASSERT_LT(resto.Recebido.size(), unico.size());
        EXPECT_BYTES_EQ(resto.Recebido, unico.substr(unico.size() - resto.Recebido.size()));
        EXPECT_NE(resto.Recebido.find("PRODUTO 00015"), std::string::npos); // label 777 is row 15's
        EXPECT_EQ(resto.Recebido.find("PRODUTO 00014"), std::string::npos);
        EXPECT_EQ(r.Primeira, 777u);
        EXPECT_EQ(r.Recebidas, 1500u);
    }
}

TEST(ImpressaoEmPartes, AMillionLabelRunsInFlatMemory) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's shadow memory and quarantine are no measure of the run's own, and a million
    // instrumented labels take minutes.
    GTEST_SKIP() << "memory bound not measured under AddressSanitizer";
#endif
    // In a fresh process, so that nothing of this one counts. Before, the expanded per-label table
    // alone took about 100 MB and the job three times its size.
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = fork();
    if (filho == 0) {
        close(canal[0]);
        TImpressoraGancho p(etqPpla);
        p.Etq.SetPorta("NULL");
        p.Etq.Ativar();
        TVornEtiquetasImpressao etiquetas;
        const TVornAndamentoImpressao a = ImprimirGondolas(p.Etq, Lista(1, 1000000), 600, etiquetas);
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        const long r[2] = {static_cast<long>(a.Recebidas), uso.ru_maxrss};
        _exit(write(canal[1], r, sizeof r) == sizeof r ? 0 : 1);
    }
    close(canal[1]);
    long r[2] = {0, 0};
    const ssize_t n = read(canal[0], r, sizeof r);
    close(canal[0]);
    waitpid(filho, nullptr, 0);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof r));
    EXPECT_EQ(r[0], 1000000);
    EXPECT_LT(r[1], 100 * 1024) << "peak " << r[1] / 1024 << " MB"; // kilobytes
}
