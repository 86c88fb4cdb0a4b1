// The print run of gondola labels through a real component and a file port, compared byte for byte
// with what each printer must receive (tests/app/JobsGondola.h).

#include "impressao/VornImpressaoGondola.h"
#include "tests/app/JobsGondola.h"
#include "tests/engine/ShowBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace JobsGondola;

namespace {

// A component set up as the settings tab's defaults set it up (back-feed and origin not chosen),
// writing to a file, with the given model and left margin.
class ImpressaoGondola : public ::testing::Test {
protected:
    // Each fixture gets its own temporary directory, so job files from one test never meet
    // another's, and the directory goes when the fixture does.
    QTemporaryDir Pasta;
    TVornETQ Etq;
    std::vector<std::string> Log;
    // Ativar increments this, so every activation writes to a new file (job1.prn, job2.prn, …) and
    // Recebido never reads bytes left by an earlier run.
    int nJob = 0;
    QString Arquivo;

    ImpressaoGondola() {
        // Every log line the component emits is kept for Chamadas; the bool reference the callback
        // receives is left untouched.
        Etq.SetOnGravarLog([this](const std::string& l, bool&) { Log.push_back(l); });
    }

    // Deactivates any earlier activation, applies the full set of settings with a fresh FILE:
    // port, then activates; the two casts of 255 are the not-chosen values.
    void Ativar(TVornETQModelo Modelo, int32_t Margem = 5) {
        Arquivo = Pasta.filePath(QStringLiteral("job%1.prn").arg(++nJob));
        Etq.Desativar();
        Etq.SetDPI(dpi203);
        Etq.SetModelo(Modelo);
        Etq.SetPorta("FILE:" + Arquivo.toStdString());
        Etq.SetLimparMemoria(true);
        Etq.SetTemperatura(10);
        Etq.SetVelocidade(-1);
        Etq.SetBackFeed(static_cast<TVornETQBackFeed>(255));
        Etq.SetUnidade(etqMilimetros);
        Etq.SetMargemEsquerda(Margem);
        Etq.SetOrigem(static_cast<TVornETQOrigem>(255));
        Etq.SetPaginaDeCodigo(pce850);
        Etq.Ativar();
        // Cleared after Ativar, so Chamadas counts only what the print run itself logs, not the
        // activation's lines.
        Log.clear();
    }

    // "(no file)" keeps a port file that was never created apart from one created and left empty,
    // which reads as "".
    std::string Recebido() const {
        QFile f(Arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
    }

    // Counts log lines that begin with Inicio, since rfind at position 0 is a prefix test; a line
    // "- FinalizarEtiqueta: Copias:1, AvancoEtq:600" counts for both the short and the long
    // FinalizarEtiqueta prefix.
    int Chamadas(const std::string& Inicio) const {
        int n = 0;
        for (const std::string& l : Log)
            n += l.rfind(Inicio, 0) == 0;
        return n;
    }
};

// One variant of the print run: the model to set and a function returning the exact bytes that
// model's printer must receive.
struct TCasoVariante {
    TVornETQModelo Modelo;
    std::string (*Job)();
};
// Named by its model: GoogleTest would dump the struct's bytes, its uninitialised padding included.
void PrintTo(const TCasoVariante& c, std::ostream* os) {
    *os << EnumName(c.Modelo);
}

class Variantes : public ImpressaoGondola, public ::testing::WithParamInterface<TCasoVariante> {};

} // namespace

// Quantities 3, 1, 0, -2, empty and 2 give AAA, B and FF: a zero, negative or empty quantity gives
// no row at all.
TEST(ExpandirEtiquetas, OneRowPerLabelInListOrderWithTheQuantityLeftEmpty) {
    TVornListaEtiquetas Lista = {Linha("1", "A", 1, 3, 1),  Linha("2", "B", 2, 1, 2),
                                 Linha("3", "C", 3, 0, 3),  Linha("4", "D", 4, -2, 4),
                                 Linha("5", "E", 5, {}, 5), Linha("6", "F", 6, 2, 6)};
    Lista[0].EMBALAGEM = 12; // copied along like every other field
    const TVornListaEtiquetas Etiquetas = ExpandirEtiquetas(Lista);
    std::string Ordem;
    for (const TVornRegistroEtiqueta& e : Etiquetas) {
        Ordem += e.DESCRICAO.toStdString();
        // Each expanded row has its quantity emptied, while every other field comes from its
        // source row.
        EXPECT_FALSE(e.QTIMPRESSAO.has_value());
        EXPECT_EQ(e.BARRAS, QString::number(e.CODPROD));
        EXPECT_EQ(e.REFERENCIA, QStringLiteral("REF%1").arg(e.CODPROD));
        EXPECT_EQ(e.PRECO, e.CODPROD);
    }
    EXPECT_EQ(Ordem, "AAABFF");
    EXPECT_EQ(Etiquetas[0].EMBALAGEM, 12);
    // Row 3 is the single B; its packaging stays empty, so the 12 set on A went only to A's three
    // copies.
    EXPECT_FALSE(Etiquetas[3].EMBALAGEM.has_value());
}

// Comma for decimals and dots between thousands: 1234.5 gives "1.234,50".
TEST(TextoPreco, TwoDecimalsAndThousandsGroups) {
    const std::pair<double, const char*> Casos[] = {
        {1234.5, "1.234,50"}, {0, "0,00"}, {1000000, "1.000.000,00"}, {0.5, "0,50"}};
    for (const auto& [Preco, Texto] : Casos)
        EXPECT_EQ(TextoPreco(Preco), QString::fromUtf8(Texto)) << Preco;
}

// kLista's two rows make four labels, each started and finished with one copy and advance 600,
// sent as a single Imprimir; afterwards the component is inactive with an empty command list.
TEST_P(Variantes, FourLabelsOfTwoRowsInOneJobEachFinished) {
    Ativar(GetParam().Modelo);
    TVornListaEtiquetas Etiquetas;
    ImprimirGondolas(Etq, kLista, 600, Etiquetas);

    EXPECT_BYTES_EQ(Recebido(), GetParam().Job());
    EXPECT_EQ(Chamadas("- IniciarEtiqueta"), 4);
    EXPECT_EQ(Chamadas("- FinalizarEtiqueta"), 4);
    EXPECT_EQ(Chamadas("- FinalizarEtiqueta: Copias:1, AvancoEtq:600"), 4);
    EXPECT_EQ(Chamadas("- Imprimir. Copias:1, AvancoEtq:600"), 1);
    EXPECT_FALSE(Etq.Ativo());
    EXPECT_EQ(Etq.ListaCmd().Count(), 0);
    ASSERT_EQ(Etiquetas.size(), 4u);
    EXPECT_EQ(Etiquetas[2].CODPROD, 10);
    EXPECT_EQ(Etiquetas[3].CODPROD, 20);
}

// The name generator gives each instantiated test its model's name in place of an index.
INSTANTIATE_TEST_SUITE_P(ImpressaoGondola, Variantes,
                         ::testing::Values(TCasoVariante{etqZPLII, JobZplII},
                                           TCasoVariante{etqEscLabel, JobEscLabel},
                                           TCasoVariante{etqPpla, JobPpla}),
                         [](const auto& i) { return std::string(EnumName(i.param.Modelo)); });

TEST_F(ImpressaoGondola, NoLabelsSendOneBlankLabel) {
    // An empty list, and a list whose quantities are all zero: the start and end commands alone.
    Ativar(etqPpla);
    TVornListaEtiquetas Etiquetas = kLista;
    // Etiquetas starts full, so the check below shows the run replaces its contents rather than
    // adding to them.
    ImprimirGondolas(Etq, {}, 0, Etiquetas);
    // With advance 0 the PPLA end command carries 220 + 0, hence f220.
    EXPECT_BYTES_EQ(Recebido(), kAberturaPpla + Linhas({"Q0001", "E", STX + "f220", STX + "Q"}, "\r"));
    EXPECT_TRUE(Etiquetas.empty());

    TVornListaEtiquetas Zeros = kLista;
    Zeros[0].QTIMPRESSAO = 0;
    Zeros[1].QTIMPRESSAO = 0;
    Ativar(etqZPLII);
    ImprimirGondolas(Etq, Zeros, 0, Etiquetas);
    EXPECT_BYTES_EQ(Recebido(),
                    Linhas({"^XA", "^MMT", "^MCY", "~SD10", "^PON", "^CI13", "^PQ1", "^XZ", "^MCY"}, "\r\n"));
    // Zero quantities, like an empty list, still start exactly one label: the blank one.
    EXPECT_EQ(Chamadas("- IniciarEtiqueta"), 1);
    EXPECT_FALSE(Etq.Ativo());
}

// A run that throws leaves the component active, its port file created but empty, and the labels
// already composed; the next Ativar must recover from that state.
TEST_F(ImpressaoGondola, AFailedRunStaysActiveAndLeavesNothingForTheNextJob) {
    struct TCaso {
        TVornETQModelo Modelo;
        int32_t Margem;
        const char* Mensagem;
    };
    const TCaso Casos[] = {
        {etqNenhum, 5, "Metodo: ComandoImprimirTexto não implementada em: Não Definida"},
        {etqPpla, 1000, "Horizontal deve ser de 0 a 9999"}, // 1003 mm is past the PPLA coordinate field
    };
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Mensagem);
        Ativar(c.Modelo, c.Margem);
        TVornListaEtiquetas Etiquetas;
        try {
            ImprimirGondolas(Etq, kLista, 600, Etiquetas);
            ADD_FAILURE() << "the run did not fail";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.Mensagem);
        }
        EXPECT_TRUE(Etq.Ativo());
        EXPECT_EQ(Recebido(), "");
        // The four labels were composed before the failure was raised.
        EXPECT_EQ(Etiquetas.size(), 4u);

        // The next run, with the settings put right, prints exactly its own labels.
        Ativar(etqPpla);
        ImprimirGondolas(Etq, kLista, 600, Etiquetas);
        // An exact match shows no command queued by the failed run reached this job.
        EXPECT_BYTES_EQ(Recebido(), JobPpla());
    }
}
