// The command list over the job's buffer: entries read as they were given whatever line end the
// buffer holds them with, and the buffer is the job the printer takes.

#include "engine/VornETQ.h"
#include "engine/writers/VornETQPpla.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/ShowBytes.h"

namespace {

std::vector<std::string> Entradas(const TVornETQCmdList& l) {
    return {l.begin(), l.end()};
}

std::string Trocar(std::string s, const std::string& quebra) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            r += quebra;
            ++i;
        } else {
            r += s[i];
        }
    }
    return r;
}

} // namespace

TEST(ListaDeComandos, EntriesReadAsGivenWhateverTheLineEndTheJobHoldsThemWith) {
    for (const std::string quebra : {"", "\r", "\n", "\r\n"}) {
        SCOPED_TRACE("line end " + ShowBytes(quebra));
        TVornETQCmdList l;
        l.SetQuebra(quebra);
        EXPECT_EQ(l.Add("B\r\nC"), 0);
        EXPECT_EQ(l.Add(""), -1);
        EXPECT_EQ(l.Add("D"), 1);
        l.Insert(0, "A");
        l.Insert(3, "E\r\nF");
        l.Insert(1, "");
        l.Delete(2); // D
        const std::vector<std::string> esperadas = {"A", "B\r\nC", "E\r\nF"};
        EXPECT_EQ(Entradas(l), esperadas);
        EXPECT_EQ(l.Count(), 3);
        EXPECT_EQ(l.IndexOf("E\r\nF"), 2);
        EXPECT_EQ(l.IndexOf("D"), -1);
        EXPECT_BYTES_EQ(l.Text(), "A\r\nB\r\nC\r\nE\r\nF\r\n");
        // The job: every line break the printer's line end (held as given without one).
        EXPECT_BYTES_EQ(std::string(l.Bytes()), Trocar(l.Text(), quebra.empty() ? "\r\n" : quebra));
        EXPECT_BYTES_EQ(l.Retirar(), Trocar("A\r\nB\r\nC\r\nE\r\nF\r\n", quebra.empty() ? "\r\n" : quebra));
        EXPECT_EQ(l.Count(), 0);
        EXPECT_EQ(l.Bytes(), "");
    }
}

TEST(ListaDeComandos, EveryKindOfLineBreakBecomesTheLineEndAndAChangeHoldsTheEntriesAnew) {
    TVornETQCmdList l;
    l.Add("A\rB\nC\r\nD");
    EXPECT_BYTES_EQ(std::string(l.Bytes()), "A\rB\nC\r\nD\r\n"); // as given
    l.SetQuebra("\n");
    EXPECT_BYTES_EQ(std::string(l.Bytes()), "A\nB\nC\nD\n");
    l.Add("E\r");
    l.SetQuebra("\r");
    EXPECT_BYTES_EQ(std::string(l.Bytes()), "A\rB\rC\rD\rE\r\r");
    EXPECT_BYTES_EQ(l.Text(), "A\r\nB\r\nC\r\nD\r\nE\r\n\r\n");
    EXPECT_THROW(l[2], std::runtime_error);
    EXPECT_THROW(l.Insert(3, "x"), std::runtime_error);
}

namespace {

// The jobs a component sends, as the printer takes them.
struct TJobs {
    std::unique_ptr<TVornETQ> Componente;
    TVornETQ& Etq;
    std::vector<std::string> Enviados;
    explicit TJobs(TVornETQModelo Modelo,
                   std::unique_ptr<TVornETQ> AComponente = std::make_unique<TVornETQ>())
        : Componente(std::move(AComponente)), Etq(*Componente) {
        Etq.SetModelo(Modelo);
        Etq.SetUnidade(etqMilimetros);
        Etq.SetPaginaDeCodigo(pce850);
        Etq.SetPorta("DLL");
        Etq.Device().SetHookEnviaString([this](const std::string& s) { Enviados.push_back(s); });
    }
};

void Etiqueta(TVornETQ& e, int i) {
    e.IniciarEtiqueta();
    e.ImprimirTexto(orNormal, "3", 1, 1, 2, 3, "PÃO Nº " + std::to_string(i), 0, i % 2 == 1);
    e.ImprimirBarras(orNormal, barCODE128, 3, 2, 10, 3, "AB-" + std::to_string(i), 8, becSIM);
    e.ImprimirCaixa(1, 1, 50, 20, 1, 1, 0);
    e.FinalizarEtiqueta(1 + i % 3, 0);
}

} // namespace

TEST(ListaDeComandos, ALanguageWritersListShowsItsCommandsAsItsOperationsGiveThem) {
    TJobs j(etqPpla);
    TVornETQ& e = j.Etq;
    e.Ativar();
    e.IniciarEtiqueta();
    e.ImprimirLinha(1, 2, 30, 1);
    EXPECT_EQ(e.ListaCmd().Count(), 2);
    EXPECT_BYTES_EQ(e.ListaCmd()[0], e.ETQ().ComandosIniciarEtiqueta()); // CR LF between its pieces
    EXPECT_BYTES_EQ(e.ListaCmd()[1], e.ETQ().ComandoImprimirLinha(1, 2, 30, 1));
    EXPECT_BYTES_EQ(e.ListaCmd().Text(), e.ETQ().ComandosIniciarEtiqueta() + "\r\n" +
                                             e.ETQ().ComandoImprimirLinha(1, 2, 30, 1) + "\r\n");
    // The buffer already holds the job with the language's lone CRs.
    EXPECT_EQ(std::string(e.ListaCmd().Bytes()).find('\n'), std::string::npos);
}

// Pieces of a run (RetirarEtiquetasFinalizadas) with a writer derived from a language writer, whose
// jobs go through TratarComandoAntesDeEnviar as a whole: the pieces and the rest are still the single
// job.
TEST(ListaDeComandos, PiecesOfAJobThatTheWriterRewritesWhole) {
    class TDerivado : public TVornETQ {
    protected:
        std::unique_ptr<TVornETQClass> CriarETQClass(TVornETQModelo m) override {
            struct TPplaDerivado : TVornETQPpla {
                using TVornETQPpla::TVornETQPpla;
            };
            if (m == etqPpla) return std::make_unique<TPplaDerivado>(this);
            return TVornETQ::CriarETQClass(m);
        }
    };
    TJobs unico(etqPpla, std::make_unique<TDerivado>());
    TJobs partes(etqPpla, std::make_unique<TDerivado>());
    std::string pecas;
    for (TJobs* j : {&unico, &partes}) {
        j->Etq.Ativar();
        for (int i = 0; i < 6; ++i) {
            Etiqueta(j->Etq, i);
            if (j == &partes && (i == 2 || i == 5)) pecas += j->Etq.RetirarEtiquetasFinalizadas();
        }
        j->Etq.Imprimir(1, 0);
        ASSERT_EQ(j->Enviados.size(), 1u);
    }
    EXPECT_FALSE(pecas.empty());
    EXPECT_BYTES_EQ(pecas + partes.Enviados[0], unico.Enviados[0]);
}

// A long list, its entries short and long, read back after every kind of change against a plain
// list of the same entries.
TEST(ListaDeComandos, ALongListOfShortAndLongEntriesReadsAsGivenAfterEveryChange) {
    for (const std::string quebra : {"\r", "\r\n"}) {
        SCOPED_TRACE("line end " + ShowBytes(quebra));
        TVornETQCmdList l;
        l.SetQuebra(quebra);
        std::vector<std::string> modelo;
        const auto conferir = [&](const char* depois) {
            SCOPED_TRACE(depois);
            ASSERT_EQ(l.Count(), static_cast<int>(modelo.size()));
            EXPECT_EQ(Entradas(l), modelo);
            std::string texto;
            for (const std::string& e : modelo)
                texto += e + "\r\n";
            EXPECT_EQ(l.Text(), texto);
            EXPECT_EQ(std::string(l.Bytes()), Trocar(texto, quebra));
        };
        // Short entries and some of 252 bytes and more, some of them of two lines.
        uint32_t semente = 7;
        for (int i = 0; i < 300; ++i) {
            semente = semente * 1103515245u + 12345u;
            const size_t n = i % 37 == 0   ? 252 + (semente >> 16) % 8
                             : i % 53 == 0 ? 1000
                                           : 1 + (semente >> 16) % 40;
            std::string e(n, static_cast<char>('a' + i % 26));
            if (i % 11 == 0) e.replace(n / 2, 0, "\r\n");
            l.Add(e);
            modelo.push_back(e);
        }
        conferir("adding");
        l.Insert(0, std::string(300, 'I'));
        modelo.insert(modelo.begin(), std::string(300, 'I'));
        l.Insert(130, "meio");
        modelo.insert(modelo.begin() + 130, "meio");
        conferir("inserting");
        l.Delete(64);
        modelo.erase(modelo.begin() + 64);
        l.Delete(static_cast<int>(modelo.size()) - 1);
        modelo.pop_back();
        conferir("deleting");
        const TVornETQCmdList::TMarca marca = l.Marca();
        const std::vector<std::string> antes = modelo;
        for (int i = 0; i < 70; ++i)
            l.Add(std::string(i % 2 ? 260 : 3, 'z'));
        l.VoltarA(marca);
        modelo = antes;
        conferir("going back to a mark");
        l.Add(std::string(400, 'U'));
        l.MoverUltimaParaOInicio();
        modelo.insert(modelo.begin(), std::string(400, 'U'));
        conferir("moving the last entry to the head");
    }
}
