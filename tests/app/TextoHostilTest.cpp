// Product data that holds a language's own bytes (line ends, STX, ESC, quotes, "^XZ"...) printed
// through the print run in every printer language: each job must hold exactly the records of the
// same labels with a harmless field, one label start and one label end per copy.

#include "impressao/VornImpressaoGondola.h"
#include "tests/app/JobsGondola.h"
#include "tests/engine/ShowBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace JobsGondola;

namespace {

// How each language writes the field of a text or a bar code whose data is S, as the printer must
// get it.
struct TCampos {
    std::string Ppla; // the record's data, up to the record's end
    std::string Epl2; // the quoted parameter
    std::string Zpl;  // ^FD ... ^FS, after ^FH when anything is escaped (ESC/Label too)
};

struct TCasoHostil {
    const char* Nome;
    std::string Texto; // UTF-8, as the store holds it
    TVornETQPaginaCodigo Pagina;
    TCampos Descricao;
    bool TambemBarras; // the same text as a bar code gives the same fields (no code page involved)
};

std::string Z(const std::string& Dados) {
    return (Dados.find('\\') != std::string::npos ? "^FH\\^FD" : "^FD") + Dados + "^FS";
}

const std::vector<TCasoHostil>& Casos() {
    static const std::vector<TCasoHostil> casos = {
        {"CR ends a PPLA record",
         "ARROZ\rE\rX",
         pce850,
         {"ARROZ E X", "\"ARROZ E X\"", Z("ARROZ\\0DE\\0DX")},
         true},
        {"LF ends an EPL2 command",
         "\"X\"\nP9\nN",
         pce850,
         {"\"X\" P9 N", "\"\\\"X\\\" P9 N\"", Z("\"X\"\\0AP9\\0AN")},
         true},
        {"CR LF", "A\r\nB", pce850, {"A  B", "\"A  B\"", Z("A\\0D\\0AB")}, true},
        {"STX starts a PPLA command", "\x02L\x02Q", pce850, {" L Q", "\" L Q\"", Z("\\02L\\02Q")}, true},
        {"ESC", "A\x1B!R", pce850, {"A !R", "\"A !R\"", Z("A\\1B!R")}, true},
        {"NUL", std::string("A\0B", 3), pce850, {"A B", "\"A B\"", Z("A\\00B")}, true},
        {"TAB and DEL", "A\tB\x7F", pce850, {"A B ", "\"A B \"", Z("A\\09B\x7F")}, true},
        {"quote and backslash",
         "DIZ \"OI\" C:\\X",
         pce850,
         {"DIZ \"OI\" C:\\X", "\"DIZ \\\"OI\\\" C:\\\\X\"", Z("DIZ \"OI\" C:\\5CX")},
         true},
        {"a leading quote is not a quoted text",
         "\"ENTRE ASPAS\"",
         pce850,
         {"\"ENTRE ASPAS\"", "\"\\\"ENTRE ASPAS\\\"\"", Z("\"ENTRE ASPAS\"")},
         true},
        {"a lone leading quote", "\"", pce850, {"\"", "\"\\\"\"", Z("\"")}, true},
        {"ZPL II label end and start",
         "78^XZ^XA",
         pce850,
         {"78^XZ^XA", "\"78^XZ^XA\"", Z("78\\5EXZ\\5EXA")},
         true},
        {"ZPL II control command",
         "~JA~SD30",
         pce850,
         {"~JA~SD30", "\"~JA~SD30\"", Z("\\7EJA\\7ESD30")},
         true},
        {"every line end at once", "\r\n\r\n", pce850, {"    ", "\"    \"", Z("\\0D\\0A\\0D\\0A")}, true},
        // Accents and signs go through the printer's code page (850: Ç 0x80, ã 0xC6, ÿ 0x98; € has no
        // byte there), or lose their accent without one; U+0081, a control character, has no printable form.
        {"high bytes, code page 850",
         "\xC3\x87\xC3\xA3\xC3\xBF\xE2\x82\xAC\xC2\x81",
         pce850,
         {"\x80\xC6\x98??", "\"\x80\xC6\x98??\"", Z("\\80\\C6\\98??")},
         false},
        {"high bytes, no code page",
         "\xC3\x87\xC3\xA3\xC3\xBF\xE2\x82\xAC\xC2\x81",
         pceNone,
         {"Cay  ", "\"Cay  \"", Z("Cay  ")},
         false},
    };
    return casos;
}

// The languages with the two records that start and end a label.
struct TLinguagem {
    TVornETQModelo Modelo;
    std::string Quebra, Inicio, Fim;
    std::string TCampos::*Campo;
};
const TLinguagem kLinguagens[] = {
    {etqPpla, "\r", STX + "L", "E", &TCampos::Ppla},    {etqPplb, "\n", "R0,0", "P1", &TCampos::Epl2},
    {etqZPLII, "\r\n", "^XA", "^XZ", &TCampos::Zpl},    {etqEpl2, "\n", "R0,0", "P1", &TCampos::Epl2},
    {etqEscLabel, "\r\n", "^XA", "^XZ", &TCampos::Zpl},
};

// The field Campo of the language L for the data Dados.
std::string Campo(const TLinguagem& L, const std::string& Dados) {
    TCampos c{Dados, "\"" + Dados + "\"", Z(Dados)};
    return c.*L.Campo;
}

// Replaces every occurrence of De by Para; how many there were.
int Substituir(std::string& s, const std::string& De, const std::string& Para) {
    int n = 0;
    for (size_t p = s.find(De); p != std::string::npos; p = s.find(De, p + Para.size()), ++n)
        s.replace(p, De.size(), Para);
    return n;
}

int Registros(const std::string& Job, const std::string& Quebra, const std::string& Registro) {
    int n = 0;
    for (size_t p = 0, q; (q = Job.find(Quebra, p)) != std::string::npos; p = q + Quebra.size())
        n += Job.compare(p, q - p, Registro) == 0;
    return n;
}

class TextoHostil : public ::testing::Test {
protected:
    QTemporaryDir Pasta;
    int nJob = 0;

    // The job of two labels of one product, as the print run sends it with the settings tab's
    // defaults.
    std::string Job(TVornETQModelo Modelo, TVornETQPaginaCodigo Pagina, const std::string& Descricao,
                    const std::string& Barras) {
        const QString Arquivo = Pasta.filePath(QStringLiteral("job%1.prn").arg(++nJob));
        TVornETQ Etq;
        Etq.SetDPI(dpi203);
        Etq.SetModelo(Modelo);
        Etq.SetPorta("FILE:" + Arquivo.toStdString());
        Etq.SetUnidade(etqMilimetros);
        Etq.SetMargemEsquerda(5);
        Etq.SetPaginaDeCodigo(Pagina);
        Etq.Ativar();
        TVornRegistroEtiqueta Produto = Linha("", "", 12.5, 2, 1);
        Produto.DESCRICAO = QString::fromUtf8(Descricao.data(), static_cast<qsizetype>(Descricao.size()));
        Produto.BARRAS = QString::fromUtf8(Barras.data(), static_cast<qsizetype>(Barras.size()));
        TVornListaEtiquetas Etiquetas;
        ImprimirGondolas(Etq, {Produto}, 600, Etiquetas);
        QFile f(Arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
    }

    // The job with Texto as the description (or as the bar code) must be the job with a harmless
    // marker there, the marker's field replaced by the expected one.
    void Comparar(const TLinguagem& L, TVornETQPaginaCodigo Pagina, const std::string& Texto,
                  const std::string& Esperado, bool ComoBarras) {
        const std::string marca = ComoBarras ? "99" : "@@";
        std::string esperado =
            ComoBarras ? Job(L.Modelo, Pagina, "X", marca) : Job(L.Modelo, Pagina, marca, "7891234567895");
        ASSERT_EQ(Substituir(esperado, Campo(L, marca), Esperado), 2) << ShowBytes(esperado);
        const std::string job =
            ComoBarras ? Job(L.Modelo, Pagina, "X", Texto) : Job(L.Modelo, Pagina, Texto, "7891234567895");
        EXPECT_BYTES_EQ(job, esperado);
        EXPECT_EQ(Registros(job, L.Quebra, L.Inicio), 2) << ShowBytes(job);
        EXPECT_EQ(Registros(job, L.Quebra, L.Fim), 2) << ShowBytes(job);
    }
};

} // namespace

TEST_F(TextoHostil, NoByteOfAFieldBecomesACommandInAnyLanguage) {
    for (const TLinguagem& L : kLinguagens) {
        for (const TCasoHostil& c : Casos()) {
            SCOPED_TRACE(std::string(EnumName(L.Modelo)) + ": " + c.Nome);
            {
                SCOPED_TRACE("description");
                Comparar(L, c.Pagina, c.Texto, c.Descricao.*L.Campo, false);
            }
            if (c.TambemBarras) {
                SCOPED_TRACE("bar code");
                Comparar(L, c.Pagina, c.Texto, c.Descricao.*L.Campo, true);
            }
        }
    }
}
