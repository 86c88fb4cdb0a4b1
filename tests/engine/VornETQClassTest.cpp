/*
 * These tests drive TVornETQClass, the base label writer: unit conversion, default settings,
 * colour packing, composition of the opening and closing command texts, the copy limit, joining
 * and cleaning of job text, and the not-implemented messages. NamedWriter overrides each setting
 * command to return its own name. Composed text therefore shows the order the base calls them in,
 * and the silent list makes chosen commands answer empty to show that empty pieces are skipped.
 * The constructor refuses a null owner, so every writer gets the fixed non-null SomeOwner()
 * pointer.
 */
#include "engine/VornETQClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Mensagens.h"

namespace {

// The base never looks behind its owner pointer; these tests only need a non-null one.
TVornETQ* SomeOwner() {
    // A static object gives the same address on every call, so Owner() can be compared with
    // SomeOwner().
    static int dummy;
    return reinterpret_cast<TVornETQ*>(&dummy);
}

// A writer whose every setting command answers with its own name, so the composition order shows.
class NamedWriter : public TVornETQClass {
public:
    // Lowers the copy limit from the base default of 999 to 50, so the closing test can cross it
    // at 51.
    NamedWriter() : TVornETQClass(SomeOwner()) { fpLimiteCopias = 50; }
    std::vector<std::string> silent; // commands that answer empty
    // Record the arguments that reach the overrides, so a test can see which commands were asked
    // for before a throw.
    std::vector<int32_t> copiesAsked, advanceAsked;

    // Returns empty for a silenced name. The base's joining skips empty pieces, so the name and
    // its separator vanish.
    std::string Named(const std::string& n) {
        for (const auto& s : silent)
            if (s == n) return {};
        return n;
    }
    std::string ComandoAbertura() override { return Named("Abertura"); }
    std::string ComandoBackFeed() override { return Named("BackFeed"); }
    std::string ComandoDeteccao() override { return Named("Deteccao"); }
    std::string ComandoGuilhotina() override { return Named("Guilhotina"); }
    std::string ComandoDimensoes() override { return Named("Dimensoes"); }
    std::string ComandoUnidade() override { return Named("Unidade"); }
    std::string ComandoTemperatura() override { return Named("Temperatura"); }
    std::string ComandoPaginaDeCodigo() override { return Named("PaginaDeCodigo"); }
    std::string ComandoResolucao() override { return Named("Resolucao"); }
    std::string ComandoOrigemCoordenadas() override { return Named("Origem"); }
    std::string ComandoVelocidade() override { return Named("Velocidade"); }
    std::string ComandoLimparMemoria() override { return Named("Limpar"); }
    std::string ComandoCopias(int32_t n) override {
        // The base call runs the copy-range check first. A count out of range throws before it is
        // recorded, so copiesAsked holds only accepted counts.
        TVornETQClass::ComandoCopias(n);
        copiesAsked.push_back(n);
        return Named("Copias" + std::to_string(n));
    }
    std::string ComandoImprimir() override { return Named("Imprimir"); }
    std::string ComandoAvancarEtiqueta(int32_t a) override {
        advanceAsked.push_back(a);
        return Named("Avancar" + std::to_string(a));
    }
};

} // namespace

// The free function does not round: 1 mm at 203 dpi is 203/25.4 dots, about 7.99. A resolution
// outside the enumeration, such as 9, counts as 203 dpi. Equal units return the value unchanged,
// 1.25 included.
TEST(UnitConversion, FreeFunctionFollowsTheTableUnrounded) {
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqMilimetros, 1, etqDots, dpi203), 203 / 25.4);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqMilimetros, 25.4, etqPolegadas, dpi600), 1.0);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqPolegadas, 2, etqDots, dpi300), 600);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqPolegadas, 1, etqMilimetros, dpi300), 25.4);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqDots, 300, etqMilimetros, dpi300), 25.4);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqDots, 150, etqPolegadas, dpi300), 0.5);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqDecimoDeMilimetros, 254, etqPolegadas, dpi203), 1.0);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqDecimoDeMilimetros, 15, etqMilimetros, dpi203), 1.5);
    // Into tenths of a millimetre: 0.1 mm each.
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqMilimetros, 1.5, etqDecimoDeMilimetros, dpi203), 15);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqPolegadas, 1, etqDecimoDeMilimetros, dpi203), 254);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqDots, 600, etqDecimoDeMilimetros, dpi600), 254);
    // Anything outside the resolution enumeration counts as 203 dpi; equal units pass through.
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqPolegadas, 1, etqDots, TVornETQDPI(9)), 203);
    EXPECT_DOUBLE_EQ(ConverterUnidade(etqDots, 1.25, etqDots, dpi600), 1.25);
}

// The writer converts from its own unit and rounds halves to even. At 300 dpi, 150, 450 and 750
// dots are 0.5, 1.5 and 2.5 inches, giving 0, 2 and 2, and -150 gives 0. 10 mm is 79.92 dots at
// 203 dpi, giving 80, and 118.11 at 300 dpi, giving 118.
TEST(UnitConversion, WriterRoundsHalvesToEven) {
    struct Case {
        TVornETQUnidade from, to;
        TVornETQDPI dpi;
        int32_t in, out;
    } cases[] = {
        {etqMilimetros, etqDots, dpi203, 1, 8},    {etqMilimetros, etqDots, dpi203, 3, 24},
        {etqMilimetros, etqDots, dpi203, 10, 80},  {etqMilimetros, etqDots, dpi203, 25, 200},
        {etqMilimetros, etqDots, dpi300, 10, 118}, {etqMilimetros, etqDots, dpi600, 10, 236},
        {etqDots, etqPolegadas, dpi300, 150, 0}, // 0.5
        {etqDots, etqPolegadas, dpi300, 450, 2}, // 1.5
        {etqDots, etqPolegadas, dpi300, 750, 2}, // 2.5
        {etqDots, etqPolegadas, dpi300, -150, 0},  {etqDecimoDeMilimetros, etqDots, dpi203, 10, 8},
        {etqDots, etqDots, dpi203, 123, 123},      {etqMilimetros, etqDecimoDeMilimetros, dpi203, 7, 70},
    };
    NamedWriter w;
    for (const auto& c : cases) {
        // Unit and resolution are set again for each row, so a row does not depend on the settings
        // left by the one before it.
        w.SetUnidade(c.from);
        w.SetDPI(c.dpi);
        EXPECT_EQ(w.ConverterUnidade(c.to, c.in), c.out)
            << EnumName(c.from) << " -> " << EnumName(c.to) << " " << EnumName(c.dpi) << " " << c.in;
    }
}

// A base writer starts with model text "Não Definida", copy limit 999, tenths of a millimetre, 203
// dpi and speed -1. Its foreground is opaque black and its background transparent white. A null
// owner makes the constructor throw with the message checked last.
TEST(WriterBase, InitialSettingsColoursAndDimensions) {
    TVornETQClass w(SomeOwner());
    EXPECT_EQ(w.ModeloStr(), "Não Definida");
    EXPECT_EQ(w.LimiteCopias(), 999);
    EXPECT_TRUE(w.LimparMemoria());
    EXPECT_EQ(w.Origem(), ogNone);
    EXPECT_EQ(w.DeteccaoEtiqueta(), mdeGap);
    EXPECT_EQ(w.BackFeed(), bfNone);
    EXPECT_FALSE(w.Guilhotina());
    EXPECT_EQ(w.PaginaDeCodigo(), pceNone);
    EXPECT_EQ(w.Unidade(), etqDecimoDeMilimetros);
    EXPECT_EQ(w.Temperatura(), 10);
    EXPECT_EQ(w.Velocidade(), -1);
    EXPECT_EQ(w.DPI(), dpi203);
    EXPECT_EQ(w.Avanco(), 0);
    EXPECT_EQ(w.CorFrente().Color(), 0u);
    EXPECT_EQ(w.CorFrente().Opacidade(), 255);
    EXPECT_EQ(w.CorFundo().Color(), 0xFFFFFFu);
    EXPECT_EQ(w.CorFundo().Opacidade(), 0);
    EXPECT_EQ(w.Dimensoes().Largura(), -1);
    EXPECT_EQ(w.Dimensoes().EspacoEntreEtiquetas(), -1);
    EXPECT_EQ(w.Owner(), SomeOwner());
    EXPECT_EQ(Msg([] { TVornETQClass bad(nullptr); }), "Essa Classe deve ser instanciada por TVornETQ");
}

// SetColor keeps all 32 bits; R, G and B read the lowest three bytes, R lowest. Setting a
// component rebuilds the number from R, G and B only, so byte 3 is lost. After SetG(0xFF), B 0x34,
// G 0xFF and R 0x78 give 0x34FF78. Clear zeroes the number, the components and the opacity.
TEST(WriterBase, ColourNumberAndComponentsFollowEachOther) {
    TVornETQCor c;
    c.SetColor(0x12345678);
    EXPECT_EQ(c.R(), 0x78);
    EXPECT_EQ(c.G(), 0x56);
    EXPECT_EQ(c.B(), 0x34);
    EXPECT_EQ(c.Color(), 0x12345678u); // byte 3 stays in the number
    c.SetG(0xFF);
    EXPECT_EQ(c.Color(), 0x34FF78u); // recomputed, byte 3 gone
    c.SetR(1);
    c.SetB(2);
    EXPECT_EQ(c.Color(), 0x02FF01u);
    c.SetOpacidade(9);
    c.Clear();
    EXPECT_EQ(c.Color(), 0u);
    EXPECT_EQ(c.R() + c.G() + c.B() + c.Opacidade(), 0);
}

TEST(WriterBase, OpeningTextOrderAndItsConditions) {
    NamedWriter w;
    // Pieces are joined by CR LF in a fixed order. The memory-clearing piece appears only while
    // LimparMemoria is true, and the code-page piece comes last, only when a code page other than
    // pceNone is set.
    EXPECT_EQ(w.ComandosIniciarEtiqueta(),
              "BackFeed\r\nAbertura\r\nDeteccao\r\nGuilhotina\r\nDimensoes\r\nUnidade\r\n"
              "Limpar\r\nTemperatura\r\nResolucao\r\nOrigem\r\nVelocidade");
    w.SetLimparMemoria(false);
    w.SetPaginaDeCodigo(pce850);
    w.silent = {"BackFeed", "Deteccao", "Guilhotina", "Dimensoes", "Unidade", "Resolucao", "Origem"};
    EXPECT_EQ(w.ComandosIniciarEtiqueta(), "Abertura\r\nTemperatura\r\nVelocidade\r\nPaginaDeCodigo");

    // The base's own commands answer empty, so both texts are "" even with a code page set.
    TVornETQClass base(SomeOwner());
    base.SetPaginaDeCodigo(pce1252);
    EXPECT_EQ(base.ComandosIniciarEtiqueta(), "");
    EXPECT_EQ(base.ComandosFinalizarEtiqueta(2, 3), "");
}

TEST(WriterBase, ClosingTextDefaultsCopiesAndAdvanceAndChecksTheLimit) {
    NamedWriter w;
    w.SetAvanco(5);
    // A copy count of zero or below becomes 1. An advance of zero or below uses the value from
    // SetAvanco, 5 here. An explicit advance such as 7 replaces it.
    EXPECT_EQ(w.ComandosFinalizarEtiqueta(0, 0), "Copias1\r\nImprimir\r\nAvancar5");
    EXPECT_EQ(w.ComandosFinalizarEtiqueta(-4, -1), "Copias1\r\nImprimir\r\nAvancar5");
    EXPECT_EQ(w.ComandosFinalizarEtiqueta(50, 7), "Copias50\r\nImprimir\r\nAvancar7");
    w.silent = {"Imprimir"};
    EXPECT_EQ(w.ComandosFinalizarEtiqueta(2, 1), "Copias2\r\nAvancar1");

    w.copiesAsked.clear();
    w.advanceAsked.clear();
    // 51 exceeds NamedWriter's limit of 50. The message gives the range, and the advance command
    // is never asked for.
    EXPECT_EQ(Msg([&] { w.ComandosFinalizarEtiqueta(51, 1); }), "NumCopias deve ser de 1 a 50");
    EXPECT_TRUE(w.copiesAsked.empty());
    EXPECT_TRUE(w.advanceAsked.empty());

    TVornETQClass base(SomeOwner());
    // The base limit is 1 to 999 inclusive: 999 passes, while 1000 and 0 raise the same message.
    EXPECT_NO_THROW(base.ComandoCopias(999));
    EXPECT_NO_THROW(base.ComandoCopias(1));
    EXPECT_EQ(Msg([&] { base.ComandoCopias(1000); }), "NumCopias deve ser de 1 a 999");
    EXPECT_EQ(Msg([&] { base.VerificarLimiteCopias(0); }), "NumCopias deve ser de 1 a 999");
}

TEST(WriterBase, AdicionarComandosSkipsEmptyPieces) {
    std::string l;
    // A separator goes only between non-empty pieces, so an empty first piece or an empty piece in
    // between adds nothing. A piece may itself hold CR LF.
    TVornETQClass::AdicionarComandos("", l);
    EXPECT_EQ(l, "");
    TVornETQClass::AdicionarComandos("A", l);
    TVornETQClass::AdicionarComandos("", l);
    TVornETQClass::AdicionarComandos("B\r\nC", l);
    EXPECT_EQ(l, "A\r\nB\r\nC");
}

TEST(WriterBase, JobPostProcessingLeavesOnlyLf) {
    TVornETQClass w(SomeOwner());
    // CR LF and lone CR both become LF, and bytes such as 0x02 and ESC pass through. A job made
    // only of blanks, or a bare CR LF, comes back unchanged.
    EXPECT_EQ(w.TratarComandoAntesDeEnviar("A\r\nB\rC\n"), "A\nB\nC\n");
    EXPECT_EQ(w.TratarComandoAntesDeEnviar("   "), "   ");
    EXPECT_EQ(w.TratarComandoAntesDeEnviar("\r\n"), "\r\n");
    EXPECT_EQ(w.TratarComandoAntesDeEnviar(""), "");
    EXPECT_EQ(w.TratarComandoAntesDeEnviar(std::string("\x02L\r\n\x1b", 5)), std::string("\x02L\n\x1b", 4));
}

TEST(WriterBase, ConvertersAndNotImplementedOperations) {
    TVornETQClass w(SomeOwner());
    // Levels 0 to 3 map to L, M, Q and H. Any other level, such as 7, gives L.
    EXPECT_EQ(w.ConverterQRCodeErrorLevel(0), "L");
    EXPECT_EQ(w.ConverterQRCodeErrorLevel(1), "M");
    EXPECT_EQ(w.ConverterQRCodeErrorLevel(2), "Q");
    EXPECT_EQ(w.ConverterQRCodeErrorLevel(3), "H");
    EXPECT_EQ(w.ConverterQRCodeErrorLevel(7), "L");
    EXPECT_EQ(w.ConverterTipoBarras(barEAN13), "0");
    EXPECT_EQ(w.ConverterTipoBarras(barCODE11), "10");

    std::istringstream img("BM");
    std::string nome = "LOGO";
    const std::pair<std::string, std::function<void()>> ops[] = {
        {"ComandoImprimirTexto", [&] { w.ComandoImprimirTexto(orNormal, "0", 1, 1, 0, 0, "x", 0, false); }},
        {"ComandoImprimirBarras",
         [&] { w.ComandoImprimirBarras(orNormal, "0", 2, 1, 0, 0, "1", 10, becPadrao); }},
        {"ComandoImprimirQRCode", [&] { w.ComandoImprimirQRCode(0, 0, "x", 1, 0, 2); }},
        {"ComandoImprimirLinha", [&] { w.ComandoImprimirLinha(0, 0, 1, 1); }},
        {"ComandoImprimirCaixa", [&] { w.ComandoImprimirCaixa(0, 0, 1, 1, 1, 1, 0); }},
        {"ComandoImprimirImagem", [&] { w.ComandoImprimirImagem(1, 0, 0, "LOGO"); }},
        {"ComandoCarregarImagem", [&] { w.ComandoCarregarImagem(img, nome, false, ".BMP"); }},
        {"ComandoApagarImagem", [&] { w.ComandoApagarImagem("LOGO"); }},
        {"ComandoGravaRFIDHexaDecimal", [&] { w.ComandoGravaRFIDHexaDecimal("0A"); }},
        {"ComandoGravaRFIDASCII", [&] { w.ComandoGravaRFIDASCII("A"); }},
    };
    // Every drawing, image and RFID operation of the base throws with the method name and the
    // model text.
    for (const auto& [name, op] : ops)
        EXPECT_EQ(Msg(op), "Metodo: " + name + " não implementada em: Não Definida");
    // The failed load leaves the name argument, passed by reference, unchanged.
    EXPECT_EQ(nome, "LOGO");
}

TEST(WriterBase, ImageKindCheckNamesTheDeclaredKind) {
    TVornETQClass w(SomeOwner());
    std::istringstream texto("not an image at all, but long enough for every header field read here......"
                             "..................................");
    // Each message names the kind given. With lower-case "pcx" the same text raises nothing, so
    // the kind names are compared as written.
    EXPECT_EQ(Msg([&] { w.VerificarConteudoETipoImagemMono(texto, "PCX"); }),
              "Imagem não é PCX Monocromática");
    EXPECT_EQ(Msg([&] { w.VerificarConteudoETipoImagemMono(texto, "BMP"); }),
              "Imagem não é BMP Monocromática");
    EXPECT_EQ(Msg([&] { w.VerificarConteudoETipoImagemMono(texto, "PNG"); }),
              "Imagem não é PNG Monocromático");
    EXPECT_NO_THROW(w.VerificarConteudoETipoImagemMono(texto, "pcx"));
}
