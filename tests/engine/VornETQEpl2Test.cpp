/*
 * Checks the EPL2 writer on its own, one command at a time. Each test builds a fresh writer
 * through the Epl2 alias and compares the strings its Comando methods return with fixed EPL2 text,
 * or compares the message that Msg takes from what they throw. Ranges are tried at both ends, and
 * texts go through quoting and control-byte replacement. Image uploads read streams built by the
 * fixtures, and the label frame shows the CR LF joins that TratarComandoAntesDeEnviar turns into
 * bare LF.
 */
#include "engine/writers/VornETQEpl2.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/VornETQ.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/engine/ShowBytes.h"
#include "tests/support/Escritor.h"
#include "tests/support/Mensagens.h"

namespace {

using Epl2 = TComDono<TVornETQEpl2>;

// Fixes every argument except the type and the two bar widths: origin 0,0, data "1", height 10 and
// the default readable line. Callers therefore vary only what the bar-width checks look at.
std::string Barras(TVornETQEpl2& w, const std::string& tipo, int32_t larga, int32_t fina) {
    return w.ComandoImprimirBarras(orNormal, tipo, larga, fina, 0, 0, "1", 10, becPadrao);
}

// The limit is checked at its edge: 65535 gives "P65535", while 65536 throws the range message.
TEST(Epl2Writer, CreatedForDotsWithItsNameAndCopiesLimit) {
    Epl2 w;
    EXPECT_EQ(w.ModeloStr(), "EPL2");
    EXPECT_EQ(w.Unidade(), etqDots);
    EXPECT_EQ(w.LimiteCopias(), 65535);
    EXPECT_EQ(w.ComandoCopias(65535), "P65535");
    EXPECT_EQ(Msg([&] { w.ComandoCopias(65536); }), "NumCopias deve ser de 1 a 65535");
}

// Font "0" and an empty font both come out as font 3. Font "5" upper-cases the text, so "Arroz
// 1kg" prints as "ARROZ 1KG". "4xyz" is accepted as font 4, while "6" and "A" are rejected. The
// output also shows that the vertical argument 20 comes after the horizontal 30 in "A30,20".
TEST(Epl2Writer, FontsZeroToFiveWithZeroAsThreeAndFiveInCapitals) {
    struct Caso {
        std::string fonte, texto, esperado;
    };
    const Caso casos[] = {
        {"0", "abc", "A30,20,0,3,1,1,N,\"abc\""},    {"", "abc", "A30,20,0,3,1,1,N,\"abc\""},
        {"1", "abc", "A30,20,0,1,1,1,N,\"abc\""},    {"5", "Arroz 1kg", "A30,20,0,5,1,1,N,\"ARROZ 1KG\""},
        {"4xyz", "abc", "A30,20,0,4,1,1,N,\"abc\""},
    };
    Epl2 w;
    for (const auto& c : casos)
        EXPECT_EQ(w.ComandoImprimirTexto(orNormal, c.fonte, 1, 1, 20, 30, c.texto, 0, false), c.esperado)
            << c.fonte;
    for (const std::string f : {"6", "A"})
        EXPECT_EQ(Msg([&] { w.ComandoImprimirTexto(orNormal, f, 1, 1, 0, 0, "x", 0, false); }),
                  "Fonte deve ser de \"0\" a \"5\"")
            << f;
}

// Orientation maps to the third field: or90 gives 1, or180 gives 2 and or270 gives 3. The
// multipliers pass through unchanged, and reverse true gives R instead of N. Both ends of the 1 to
// 24 multiplier range are rejected just outside, with 0 and 25.
TEST(Epl2Writer, TextRotationMultipliersAndReverse) {
    Epl2 w;
    EXPECT_EQ(w.ComandoImprimirTexto(or270, "2", 24, 2, 5, 6, "x", 7, true), "A6,5,3,2,24,2,R,\"x\"");
    EXPECT_EQ(w.ComandoImprimirTexto(or180, "2", 1, 1, 0, 0, "x", 0, false), "A0,0,2,2,1,1,N,\"x\"");
    EXPECT_EQ(w.ComandoImprimirTexto(or90, "2", 1, 1, 0, 0, "x", 0, false), "A0,0,1,2,1,1,N,\"x\"");
    for (int32_t m : {0, 25})
        EXPECT_EQ(Msg([&] { w.ComandoImprimirTexto(orNormal, "2", m, 1, 0, 0, "x", 0, false); }),
                  "Multiplicador deve ser de 1 a 24");
    // No length limit in this language.
    const std::string longo(300, 'y');
    EXPECT_EQ(w.ComandoImprimirTexto(orNormal, "2", 1, 1, 0, 0, longo, 0, false),
              "A0,0,0,2,1,1,N,\"" + longo + "\"");
}

// Quotes inside the text are escaped with a backslash, and a text that already starts with a quote
// is passed through unchanged. Every control byte, NUL and DEL included, becomes one space, so CR
// LF takes two.
TEST(Epl2Writer, TextQuoting) {
    Epl2 w;
    const std::pair<std::string, std::string> casos[] = {
        {"abc", "\"abc\""},
        {"\"ja entre aspas", "\"ja entre aspas"}, // taken as quoted, even without a closing quote
        {"diz \"oi\"", "\"diz \\\"oi\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"a\\\"b", "\"a\\\\\\\"b\""}, // the backslash is doubled before the quote gets its own
        {"", "\"\""},
        // A line end would end the command: control bytes are spaces, in a quoted text too.
        {"A\nP9\r\nN", "\"A P9  N\""},
        {"\"X\"\nP9\nN", "\"X\" P9 N"},
        {std::string("\x02\x1B\0\t\x7F", 5), "\"     \""},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(w.FormatarTexto(texto), esperado) << texto;
    // Data that must print as its characters goes through TextoLiteral first, which leaves nothing
    // for FormatarTexto to take as already quoted.
    const std::pair<std::string, std::string> literais[] = {
        {"\"ja entre aspas", "\"\\\"ja entre aspas\""},
        {"\"", "\"\\\"\""},
        {"diz \"oi\"", "\"diz \\\"oi\\\"\""},
        {"abc", "\"abc\""},
    };
    for (const auto& [texto, esperado] : literais)
        EXPECT_EQ(w.FormatarTexto(w.TextoLiteral(texto)), esperado) << texto;
}

// Each case gives a type's allowed narrow-bar range. Every value inside it passes with a wide bar
// of 30, and one below or one above throws a message that names the type.
TEST(Epl2Writer, NarrowBarRangeDependsOnTheBarCodeType) {
    Epl2 w;
    struct Caso {
        std::string tipo;
        int32_t minimo, maximo;
    };
    const Caso casos[] = {
        {"E30", 2, 4}, {"E80", 2, 4}, {"UA0", 2, 4}, {"3", 2, 4},
        {"2", 2, 4},   {"2G", 3, 4},  {"1", 1, 10},  {"K", 1, 10},
    };
    for (const auto& c : casos) {
        for (int32_t fina = c.minimo; fina <= c.maximo; ++fina)
            EXPECT_NO_THROW(Barras(w, c.tipo, 30, fina)) << c.tipo << " " << fina;
        const std::string msg = "Barra Fina para o Cod.Barras " + c.tipo + " deve ser de " +
                                std::to_string(c.minimo) + " a " + std::to_string(c.maximo);
        EXPECT_EQ(Msg([&] { Barras(w, c.tipo, 30, c.minimo - 1); }), msg);
        EXPECT_EQ(Msg([&] { Barras(w, c.tipo, 30, c.maximo + 1); }), msg);
    }
}

// The command writes the narrow width before the wide one, so narrow 2 and wide 3 give "2,3". Wide
// bars must be 2 to 30, and the narrow bar may not exceed the wide one.
TEST(Epl2Writer, BarWidthsAreCheckedAfterTheType) {
    Epl2 w;
    EXPECT_EQ(Barras(w, "1", 3, 2), "B0,0,0,1,2,3,10,N,\"1\"");
    EXPECT_EQ(Msg([&] { Barras(w, "1", 3, 4); }), "Barra Fina deve ser inferior ou Igual a Barra Larga");
    EXPECT_EQ(Msg([&] { Barras(w, "1", 31, 2); }), "Barra Larga deve ser de 2 a 30");
    EXPECT_EQ(Msg([&] { Barras(w, "1", 1, 1); }), "Barra Larga deve ser de 2 a 30");
    EXPECT_EQ(Msg([&] { w.ConverterLarguraBarras(5, 0); }), "Barra Fina deve ser de 1 a 10");
    // The type's range is checked first: EAN-13 with a narrow bar wider than the wide one.
    EXPECT_EQ(Msg([&] { Barras(w, "E30", 3, 5); }), "Barra Fina para o Cod.Barras E30 deve ser de 2 a 4");
}

// barSTANDARD and barCODE11 map to an empty code. In millimetres these numbers work out at 8 dots
// per mm: 5 mm gives 40, 10 mm gives 80 and 12 mm gives 96. or90 gives rotation 1, becSIM gives B
// and becNAO gives N.
TEST(Epl2Writer, BarCodeTypesAndReadableLine) {
    Epl2 w;
    const std::pair<TVornTipoCodBarra, std::string> tipos[] = {
        {barEAN13, "E30"}, {barEAN8, "E80"}, {barSTANDARD, ""}, {barINTERLEAVED, "2"},
        {barCODE128, "1"}, {barCODE39, "3"}, {barCODE93, "9"},  {barUPCA, "UA0"},
        {barCODABAR, "K"}, {barMSI, "L"},    {barCODE11, ""},
    };
    for (const auto& [tipo, codigo] : tipos)
        EXPECT_EQ(w.ConverterTipoBarras(tipo), codigo) << EnumName(tipo);
    w.SetUnidade(etqMilimetros);
    EXPECT_EQ(w.ComandoImprimirBarras(or90, "E30", 3, 2, 10, 5, "789\"1", 12, becSIM),
              "B40,80,1,E30,2,3,96,B,\"789\\\"1\"");
    EXPECT_EQ(w.ComandoImprimirBarras(orNormal, "E30", 3, 2, 0, 0, "7", 0, becNAO),
              "B0,0,0,E30,2,3,0,N,\"7\"");
}

// The result is the start corner, then the larger of the two border widths, then the far corner.
// For (10,10,100,50,2,5,7) that is 10,10, then 5, then 10+100 and 10+50. Zero borders still give a
// thickness of 1.
TEST(Epl2Writer, BoxGoesFromCornerToCornerWithTheThickerBorder) {
    Epl2 w;
    EXPECT_EQ(w.ComandoImprimirCaixa(10, 10, 100, 50, 2, 5, 7), "X10,10,5,110,60");
    EXPECT_EQ(w.ComandoImprimirCaixa(0, 0, 1, 1, 0, 0, 0), "X0,0,1,1,1");
    // The far corner is summed before conversion: 1.3 mm + 1.3 mm is 21 dots, not 10 + 10.
    w.SetUnidade(etqDecimoDeMilimetros);
    EXPECT_EQ(w.ComandoImprimirCaixa(13, 13, 13, 13, 0, 0, 0), "X10,10,1,21,21");
}

// The line takes the second argument as horizontal, giving "LO20,10". The image name loses its
// extension and underscore and is upper-cased. In the QR command, the fourth argument 4 gives s4
// and the last argument 2 gives m2.
TEST(Epl2Writer, LinesImagesAndQRCodes) {
    Epl2 w;
    EXPECT_EQ(w.ComandoImprimirLinha(10, 20, 400, 3), "LO20,10,400,3");
    EXPECT_EQ(w.ComandoImprimirImagem(5, 10, 20, "logo_loja.pcx"), "GG20,10,\"LOGOLOJA\"");
    EXPECT_EQ(w.ComandoImprimirQRCode(10, 20, "a\"b", 4, 3, 2), "b20,10,Q,m2,s4,eH,iA,\"a\\\"b\"");
}

// With no origin set, the writer sends ZB, the same as bottom. pceNone sends no code-page command,
// and bfNone sends no back-feed command.
TEST(Epl2Writer, SettingCommands) {
    Epl2 w;
    EXPECT_EQ(w.ComandoAbertura(), "R0,0");
    EXPECT_EQ(w.ComandoLimparMemoria(), "N");
    EXPECT_EQ(w.ComandoGuilhotina(), "O");
    w.SetGuilhotina(true);
    EXPECT_EQ(w.ComandoGuilhotina(), "OC");
    const std::pair<TVornETQBackFeed, std::string> backfeeds[] = {{bfNone, ""}, {bfOn, "JF"}, {bfOff, "JB"}};
    for (const auto& [b, esperado] : backfeeds) {
        w.SetBackFeed(b);
        EXPECT_EQ(w.ComandoBackFeed(), esperado);
    }
    const std::pair<TVornETQOrigem, std::string> origens[] = {
        {ogNone, "ZB"}, {ogTop, "ZT"}, {ogBottom, "ZB"}};
    for (const auto& [o, esperado] : origens) {
        w.SetOrigem(o);
        EXPECT_EQ(w.ComandoOrigemCoordenadas(), esperado);
    }
    const std::pair<TVornETQPaginaCodigo, std::string> paginas[] = {
        {pceNone, ""},        {pce437, "I8,0,001"},  {pce850, "I8,1,001"},  {pce852, "I8,2,001"},
        {pce860, "I8,3,001"}, {pce1250, "I8,B,001"}, {pce1252, "I8,A,001"},
    };
    for (const auto& [p, esperado] : paginas) {
        w.SetPaginaDeCodigo(p);
        EXPECT_EQ(w.ComandoPaginaDeCodigo(), esperado) << EnumName(p);
    }
}

// Speed -1 sends nothing. Out-of-range speed and temperature are not rejected when they are set,
// only when the label is opened. Speed is put back to -1 first, so that its own error cannot hide
// the temperature one.
TEST(Epl2Writer, TemperatureAndSpeedAreCheckedAtLabelStart) {
    Epl2 w;
    const std::pair<int32_t, std::string> velocidades[] = {{-1, ""}, {0, "S0"}, {6, "S6"}};
    for (const auto& [v, esperado] : velocidades) {
        w.SetVelocidade(v);
        EXPECT_EQ(w.ComandoVelocidade(), esperado) << v;
    }
    w.SetVelocidade(7);
    EXPECT_EQ(Msg([&] { w.ComandosIniciarEtiqueta(); }), "Velocidade deve ser de 0 a 6");
    w.SetVelocidade(-1);
    w.SetTemperatura(0);
    EXPECT_EQ(w.ComandoTemperatura(), "D0");
    w.SetTemperatura(15);
    EXPECT_EQ(w.ComandoTemperatura(), "D15");
    w.SetTemperatura(16);
    EXPECT_EQ(Msg([&] { w.ComandosIniciarEtiqueta(); }), "Temperatura deve ser de 0 a 15");
}

// The default frame is opening, cutter, memory clear, temperature D10 and origin, joined by CR LF
// with no line end at the end. Closing with 2 copies gives only "P2". Before sending, both CR LF
// and a lone CR become LF.
TEST(Epl2Writer, LabelFrameWithDefaults) {
    Epl2 w;
    EXPECT_BYTES_EQ(w.ComandosIniciarEtiqueta(), "R0,0\r\nO\r\nN\r\nD10\r\nZB");
    EXPECT_BYTES_EQ(w.ComandosFinalizarEtiqueta(2, 30), "P2");
    EXPECT_BYTES_EQ(w.TratarComandoAntesDeEnviar("A\r\nB\r"), "A\nB\n");
}

// The whole file appears in the output even though the stream was moved to offset 5, so the writer
// reads from the start. ".pcx", an empty type and "PCX" are all accepted. The name is shortened to
// "LOGOLOJA" and written back to the caller's variable.
TEST(Epl2Writer, PcxUploadDeletesTwiceThenStoresTheFileBytes) {
    Epl2 w;
    const std::string pcx = fixtures::MakePcx(1, 1);
    for (const std::string tipo : {".pcx", "", "PCX"}) {
        std::istringstream s(pcx);
        s.seekg(5);
        std::string nome = "logo_loja_grande.pcx";
        EXPECT_BYTES_EQ(w.ComandoCarregarImagem(s, nome, true, tipo),
                        "GK\"LOGOLOJA\"\nGK\"LOGOLOJA\"\nGM\"LOGOLOJA\"" + std::to_string(pcx.size()) + "\n" +
                            pcx)
            << tipo;
        EXPECT_EQ(nome, "LOGOLOJA");
    }
}

// The file content decides, not the type given: a BMP labelled ".pcx" is rejected too. On failure
// the caller's name stays unchanged.
TEST(Epl2Writer, UploadAcceptsOnlyMonochromePcx) {
    Epl2 w;
    fixtures::Bmp bmp;
    const std::pair<std::string, std::string> casos[] = {
        {".bmp", fixtures::MakeBmp(bmp)},
        {".pcx", fixtures::MakeBmp(bmp)},
        {".pcx", fixtures::MakePcx(1, 3)},
        {".png", fixtures::MakePng(1, 1, 1, 0)},
    };
    for (const auto& [tipo, arquivo] : casos) {
        std::istringstream s(arquivo);
        std::string nome = "nome";
        EXPECT_EQ(Msg([&] { w.ComandoCarregarImagem(s, nome, false, tipo); }),
                  "Imagem não é PCX Monocromática")
            << tipo;
        EXPECT_EQ(nome, "nome");
    }
}

// The "*" form is sent once. A single name is normalized, so "logo_1" becomes "LOGO1", and sent
// twice.
TEST(Epl2Writer, DeleteOfOneImageIsSentTwice) {
    Epl2 w;
    EXPECT_BYTES_EQ(w.ComandoApagarImagem("*"), "GK\"*\"\n");
    EXPECT_BYTES_EQ(w.ComandoApagarImagem("logo_1"), "GK\"LOGO1\"\nGK\"LOGO1\"\n");
}

// The error message names both the method and the model.
TEST(Epl2Writer, RfidIsNotImplemented) {
    Epl2 w;
    EXPECT_EQ(Msg([&] { w.ComandoGravaRFIDASCII("A"); }),
              "Metodo: ComandoGravaRFIDASCII não implementada em: EPL2");
    EXPECT_EQ(Msg([&] { w.ComandoGravaRFIDHexaDecimal("0A"); }),
              "Metodo: ComandoGravaRFIDHexaDecimal não implementada em: EPL2");
}

} // namespace
