// The language writers write their commands straight into the job; a writer derived from one of them
// goes through the operations it may replace. Both ways must give the same bytes, and the unit
// conversion of the straight way must round exactly as the general one.

#include "engine/VornETQ.h"
#include "engine/writers/VornETQEpl2.h"
#include "engine/writers/VornETQEscLabel.h"
#include "engine/writers/VornETQPpla.h"
#include "engine/writers/VornETQZplII.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "tests/engine/ShowBytes.h"
#include "util/VornUtilMath.h"

namespace {

template <class TLinguagem> struct TDerivado : TLinguagem { using TLinguagem::TLinguagem; };

// A component whose writer is derived from its model's language writer: it replaces nothing.
class TComDerivado : public TVornETQ {
protected:
    std::unique_ptr<TVornETQClass> CriarETQClass(TVornETQModelo m) override {
        switch (m) {
        case etqPpla:
            return std::make_unique<TDerivado<TVornETQPpla>>(this);
        case etqZPLII:
            return std::make_unique<TDerivado<TVornETQZplII>>(this);
        case etqEpl2:
            return std::make_unique<TDerivado<TVornETQEpl2>>(this);
        case etqEscLabel:
            return std::make_unique<TDerivado<TVornETQEscLabel>>(this);
        default:
            return TVornETQ::CriarETQClass(m);
        }
    }
};

std::string Job(TVornETQ& etq, TVornETQModelo modelo, TVornETQUnidade unidade, TVornETQPaginaCodigo pagina) {
    std::string job;
    etq.SetModelo(modelo);
    etq.SetUnidade(unidade);
    etq.SetPaginaDeCodigo(pagina);
    etq.SetMargemEsquerda(2);
    etq.SetPorta("DLL");
    etq.Device().SetHookEnviaString([&](const std::string& s) { job = s; });
    etq.ImprimirLinha(1, 1, 10, 1); // before the first label: after its opening
    for (int i = 0; i < 3; ++i) {
        etq.IniciarEtiqueta();
        etq.DefinirCor(0x1020F0, 200, 0x00FF00, i * 40);
        etq.ImprimirTexto(orNormal, "2", 2, 1, 3, 4, "AÇÚCAR \"UNIÃO\" \\ 1KG\r\n^XZ~", 0, i == 1);
        etq.ImprimirTexto(or90, "2", 1, 2, 9, 5, "\"já citado", 0, false);
        etq.ImprimirTexto(or180, 3, 3, 3, 12, 40, "ÿ½€" + std::to_string(i), 0, true);
        etq.ImprimirBarras(or270, barCODE128, 3, 2, 15, 6, "AB\"12^3\\", 10, i % 2 ? becSIM : becNAO);
        etq.ImprimirBarras(orNormal, barEAN13, 2, 2, 20, 6, "7891234567895", 9, becPadrao);
        etq.ImprimirCaixa(20, 30, 40, 15, 2, 1, 3);
        etq.ImprimirLinha(2, 3, 50, 1);
        etq.ImprimirQRCode(5, 5, "https://loja/1?a=\"b\"", 3, 2, 2);
        etq.FinalizarEtiqueta(i + 1, i * 10);
    }
    etq.Imprimir(1, 0);
    return job;
}

} // namespace

TEST(EscritaDireta, ADerivedWriterThatReplacesNothingWritesTheSameJob) {
    for (TVornETQModelo modelo : {etqPpla, etqZPLII, etqEpl2, etqEscLabel}) {
        for (auto [unidade, pagina] : {std::pair{etqMilimetros, pce850}, std::pair{etqDots, pceNone},
                                       std::pair{etqDecimoDeMilimetros, pce1252}}) {
            SCOPED_TRACE(std::string(EnumName(modelo)) + " " + std::string(EnumName(unidade)) + " " +
                         std::string(EnumName(pagina)));
            TVornETQ proprio;
            TComDerivado derivado;
            const std::string esperado = Job(proprio, modelo, unidade, pagina);
            EXPECT_FALSE(esperado.empty());
            EXPECT_BYTES_EQ(Job(derivado, modelo, unidade, pagina), esperado);
        }
    }
}

// A run whose labels mostly repeat, so that a label's closing text and the next one's opening text
// are the ones kept from the label before, with settings, copies and advance changing between some
// labels: every change reaches the next label's texts, as with the derived writer.
TEST(EscritaDireta, KeptLabelTextsFollowEveryChangeBetweenLabels) {
    const auto job = [](TVornETQ& etq, TVornETQModelo modelo) {
        std::string job;
        etq.SetModelo(modelo);
        etq.SetUnidade(etqMilimetros);
        etq.SetPorta("DLL");
        etq.Device().SetHookEnviaString([&](const std::string& s) { job = s; });
        for (int i = 0; i < 10; ++i) {
            if (i == 3) etq.SetTemperatura(12);
            if (i == 5) etq.SetPaginaDeCodigo(pce850);
            if (i == 7) etq.SetLimparMemoria(!etq.LimparMemoria());
            etq.IniciarEtiqueta();
            etq.ImprimirTexto(orNormal, 2, 1, 1, 3, 4, "Nº " + std::to_string(i), 0, false);
            etq.FinalizarEtiqueta(i == 4 ? 2 : 1, i == 8 ? 30 : 0);
        }
        etq.Imprimir(1, 0);
        return job;
    };
    for (TVornETQModelo modelo : {etqPpla, etqZPLII, etqEpl2, etqEscLabel}) {
        SCOPED_TRACE(std::string(EnumName(modelo)));
        TVornETQ proprio;
        TComDerivado derivado;
        const std::string esperado = job(derivado, modelo);
        EXPECT_FALSE(esperado.empty());
        EXPECT_BYTES_EQ(job(proprio, modelo), esperado);
    }
}

// Dots from any unit at any resolution, with the factor of the unit worked out once: the same
// rounding (half to even, saturated) as the general conversion, for every value of a wide sweep and
// at the ends of the range.
TEST(EscritaDireta, DotsRoundExactlyAsTheGeneralConversion) {
    TVornETQ dono;
    TVornETQZplII w(&dono);
    for (TVornETQUnidade unidade : {etqMilimetros, etqDecimoDeMilimetros, etqPolegadas, etqDots}) {
        for (TVornETQDPI dpi : {dpi203, dpi300, dpi600}) {
            w.SetUnidade(unidade);
            w.SetDPI(dpi);
            int falhas = 0;
            const auto conferir = [&](int32_t v) {
                const int32_t esperado = RoundHalfEvenInt32(ConverterUnidade(unidade, v, etqDots, dpi));
                if (w.ConverterUnidade(etqDots, v) != esperado && ++falhas <= 5)
                    ADD_FAILURE() << EnumName(unidade) << " " << EnumName(dpi) << " " << v;
            };
            for (int32_t v = -200000; v <= 200000; ++v)
                conferir(v);
            for (int32_t v : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                              268435455, -268435456, 1073741823})
                conferir(v);
        }
    }
}
