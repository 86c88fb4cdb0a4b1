// A job taken in pieces that end at label boundaries (RetirarEtiquetasFinalizadas) and finished by
// Imprimir is, byte for byte, the job one Imprimir sends, in every printer language.

#include <gtest/gtest.h>

#include "engine/VornETQ.h"
#include "tests/engine/ShowBytes.h"
#include "tests/support/Mensagens.h"

namespace {

struct TPedacos {
    TVornETQ etq;
    std::string recebido;

    TPedacos(TVornETQModelo modelo, bool limparMemoria) {
        etq.SetModelo(modelo);
        etq.SetUnidade(etqDots);
        etq.SetLimparMemoria(limparMemoria);
        etq.SetPorta("DLL");
        etq.Device().SetHookEnviaString([this](const std::string& b) { recebido += b; });
        etq.Ativar();
    }
    void Etiqueta(int i) {
        etq.IniciarEtiqueta();
        etq.ImprimirTexto(orNormal, "2", 1, 1, 20, 30, "ETIQUETA " + std::to_string(i), 0, false);
        etq.ImprimirCaixa(10, 10, 300, 100, 2, 2, 0);
        etq.FinalizarEtiqueta(1, 40);
    }
};

} // namespace

TEST(VornETQPedacos, PiecesAndTheRestAreTheOneJob) {
    for (const TVornETQModelo modelo : {etqPpla, etqPplb, etqZPLII, etqEpl2, etqEscLabel})
        for (const bool limpar : {true, false}) {
            SCOPED_TRACE(std::string(EnumName(modelo)) + (limpar ? " clearing memory" : ""));
            TPedacos um(modelo, limpar);
            for (int i = 0; i < 5; ++i)
                um.Etiqueta(i);
            um.etq.Imprimir(1, 40);

            // A piece after the second label, one after the fifth, then the rest: only the
            // memory-clearing text, when it is on.
            TPedacos pedacos(modelo, limpar);
            std::string partes;
            for (int i = 0; i < 5; ++i) {
                pedacos.Etiqueta(i);
                if (i == 1 || i == 4) partes += pedacos.etq.RetirarEtiquetasFinalizadas();
            }
            EXPECT_EQ(pedacos.etq.ListaCmd().Count(), 0);
            pedacos.etq.Imprimir(1, 40);
            EXPECT_BYTES_EQ(partes + pedacos.recebido, um.recebido);
            EXPECT_EQ(pedacos.recebido.empty(), !limpar);
        }
}

TEST(VornETQPedacos, OnlyAFinishedLabelCanBeTaken) {
    TPedacos p(etqZPLII, true);
    ExpectRuntimeError([&] { p.etq.RetirarEtiquetasFinalizadas(); }, "Nenhuma etiqueta finalizada para retirar");
    p.etq.IniciarEtiqueta();
    ExpectRuntimeError([&] { p.etq.RetirarEtiquetasFinalizadas(); }, "Nenhuma etiqueta finalizada para retirar");
}
