// The composition benchmark measures the component beside a plain formatter of the same job: both
// must give the same bytes, or the comparison means nothing.

#include "bench/FormatadorGondola.h"

#include <gtest/gtest.h>

#include "tests/engine/ShowBytes.h"

using namespace gondola_bench;

TEST(FormatadorDoBenchmark, WritesTheBytesTheComponentSendsInEveryLanguage) {
    for (TVornETQModelo modelo : {etqPpla, etqPplb, etqZPLII, etqEpl2, etqEscLabel}) {
        SCOPED_TRACE(EnumName(modelo));
        TVornETQ etq;
        Configurar(etq, modelo);
        std::string job;
        etq.SetPorta("DLL");
        etq.Device().SetHookEnviaString([&](const std::string& s) { job = s; });
        etq.Ativar();
        // More labels than products: the run goes round the product list.
        ComporComOComponente(etq, 1003);
        const std::string formatado = FormatarJob(modelo, 1003);
        EXPECT_EQ(job.size(), formatado.size());
        if (job != formatado) {
            size_t i = 0;
            while (i < job.size() && i < formatado.size() && job[i] == formatado[i])
                ++i;
            const size_t inicio = i > 200 ? i - 200 : 0;
            EXPECT_BYTES_EQ(job.substr(inicio, 400), formatado.substr(inicio, 400))
                << "first difference at " << i;
        }
    }
}
