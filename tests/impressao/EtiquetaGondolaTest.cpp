// What one gondola label prints, in every language: a price wider than its box in a narrower width
// (a price that fits as it always did), and a bar code in the symbology its digits belong to.

#include "impressao/VornMedidasGondola.h"
#include "tests/engine/ShowBytes.h"
#include "tests/impressao/ImpressoraArquivo.h"

#include <gtest/gtest.h>

namespace {

struct TCaso {
    TVornETQModelo Modelo;
    double Preco;
    std::string Comando; // the price's command as the job must hold it
};

void PrintTo(const TCaso& c, std::ostream* os) {
    *os << EnumName(c.Modelo) << ' ' << c.Preco;
}

std::string Zpl(const std::string& Fonte, const std::string& Preco) {
    return "^FO440,120" + Fonte + "^FD" + Preco + "^FS\r\n";
}
std::string Ppla(const std::string& Fonte, const std::string& Preco) {
    return Fonte + "00001200550" + Preco + "\r";
}
std::string Epl(const std::string& Multiplicador, const std::string& Preco) {
    return "A440,96,0,3," + Multiplicador + ",4,N,\"" + Preco + "\"\n";
}

class AjustePreco : public ::testing::TestWithParam<TCaso> {};

} // namespace

// The expected commands are worked out from the fonts' cells: the box's inner right edge is at dot 735
// (box from 37 mm, 56 mm wide, 1 mm border) and the price starts at dot 440 (55 mm), so a price may
// take 295 dots.

TEST_P(AjustePreco, PriceCommandOfTheJob) {
    TImpressoraArquivo Impressora(GetParam().Modelo);
    const std::string Job = Impressora.Job({Produto("7891234567895", GetParam().Preco)});
    EXPECT_NE(Job.find(GetParam().Comando), std::string::npos)
        << "expected " << ShowBytes(GetParam().Comando) << "\nin\n"
        << ShowBytes(Job);
}

// ZPL II and ESC/Label: font G (48 dots a character at any width up to 59) holds six characters; past
// that, font F (16 dots a character per width multiple of 13) at the widest multiple that fits, then
// font D (12 dots per multiple of 10). The height value stays.
// PPLA: font 3, 16 dots a character per width multiplier. EPL2 and PPLB: font 3, 14 dots.
INSTANTIATE_TEST_SUITE_P(
    Linguagens, AjustePreco,
    ::testing::Values(
        TCaso{etqZPLII, 0.99, Zpl("^AGN,100,55", "0,99")},
        TCaso{etqZPLII, 999.99, Zpl("^AGN,100,55", "999,99")},
        TCaso{etqZPLII, 1234.56, Zpl("^AFN,100,26", "1.234,56")},
        TCaso{etqZPLII, 12345.67, Zpl("^AFN,100,26", "12.345,67")},
        TCaso{etqZPLII, 123456.78, Zpl("^AFN,100,13", "123.456,78")},
        TCaso{etqZPLII, 1234567.89, Zpl("^AFN,100,13", "1.234.567,89")},
        TCaso{etqZPLII, 1e15, Zpl("^ADN,100,10", "1.000.000.000.000.000,00")},
        TCaso{etqEscLabel, 999.99, "^FO440,120^AGN,100,55^F(C0,0,0,255,D,255,255,255,0,D^FD999,99^FS"},
        TCaso{etqEscLabel, 1234567.89,
              "^FO440,120^AFN,100,13^F(C0,0,0,255,D,255,255,255,0,D^FD1.234.567,89^FS"},
        TCaso{etqPpla, 0.99, Ppla("1344", "0,99")}, TCaso{etqPpla, 999.99, Ppla("1334", "999,99")},
        TCaso{etqPpla, 1234.56, Ppla("1324", "1.234,56")},
        TCaso{etqPpla, 1234567.89, Ppla("1314", "1.234.567,89")},
        TCaso{etqPpla, 1e15, Ppla("1214", "1.000.000.000.000.000,00")},
        TCaso{etqEpl2, 0.99, Epl("4", "0,99")}, TCaso{etqEpl2, 999.99, Epl("3", "999,99")},
        TCaso{etqEpl2, 1234.56, Epl("2", "1.234,56")}, TCaso{etqEpl2, 1234567.89, Epl("1", "1.234.567,89")},
        TCaso{etqPplb, 1234.56, Epl("2", "1.234,56")}),
    [](const auto& i) { return std::string(EnumName(i.param.Modelo)) + "_" + std::to_string(i.index); });

TEST(Simbologia, AValidEan8OrUpcAPrintsAsItselfAnythingElseAsTheLayoutsEan13) {
    // In an EAN-13 field the printer would take 12 digits for an EAN-13 without its check digit, and
    // 8 for one with leading zeros missing: either way a number the store does not have.
    struct TCasoBarras {
        TVornETQModelo Modelo;
        const char* Barras;
        std::string Comando;
    };
    const TCasoBarras Casos[] = {
        {etqZPLII, "036000291452", "^FO80,104^BY2,,10^BUN,80,Y,N^FD036000291452^FS"},
        {etqZPLII, "96385074", "^FO80,104^BY2,,10^B8N,80,Y,N^FD96385074^FS"},
        {etqZPLII, "789600000001", "^FO80,104^BY2,,10^BEN,80,Y,N^FD789600000001^FS"},
        {etqZPLII, "7896000000012", "^FO80,104^BY2,,10^BEN,80,Y,N^FD7896000000012^FS"},
        {etqZPLII, "", "^FO80,104^BY2,,10^BEN,80,Y,N^FD^FS"},
        {etqEscLabel, "036000291452", "^BY2,,10^BUN,80,Y,N^FD036000291452^FS"},
        {etqPpla, "036000291452", "\r1B2210001300100036000291452\r"},
        {etqPpla, "96385074", "\r1G221000130010096385074\r"},
        {etqPpla, "96385070", "\r1F221000130010096385070\r"},
        {etqEpl2, "036000291452", "B80,104,0,UA0,2,2,80,B,\"036000291452\"\n"},
        {etqEpl2, "96385074", "B80,104,0,E80,2,2,80,B,\"96385074\"\n"},
        {etqPplb, "96385074", "B80,104,0,E80,2,2,80,B,\"96385074\"\n"},
    };
    for (const TCasoBarras& c : Casos) {
        SCOPED_TRACE(std::string(EnumName(c.Modelo)) + " " + c.Barras);
        TImpressoraArquivo Impressora(c.Modelo);
        const std::string Job = Impressora.Job({Produto(c.Barras, 9.99)});
        EXPECT_NE(Job.find(c.Comando), std::string::npos) << ShowBytes(Job);
    }
}
