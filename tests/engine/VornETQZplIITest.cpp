/*
 * Tests for the ZPL II writer that call its command builders directly and compare the returned
 * text byte for byte. Most tests are tables. RunTable and RunErrors build a new Escritor for each
 * row, so settings made in one row's lambda cannot reach another, and they check either the
 * returned text or the exact runtime_error message. The rows cover the label opening and closing,
 * text, bar codes, QR codes, lines, boxes, image names and uploads, and the order in which range
 * checks fire. TMarcada, derived from the writer, shows that each element is put together from
 * overridable building blocks.
 */
#include "engine/writers/VornETQZplII.h"

#include "engine/VornETQ.h"

#include "ImageFixtures.h"
#include "tests/engine/ShowBytes.h"
#include "tests/support/Escritor.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace fixtures;

namespace {

// The writer as a new component of its own creates it, in dots. Every row of a table starts from a
// new one, so that no row sees the settings another row left behind.
struct Escritor : TComDono<TVornETQZplII> {
    Escritor() { SetUnidade(etqDots); }
};

// Tests that need only one writer, or a component to give a derived writer, use these fixture
// members.
class ZplII : public ::testing::Test {
protected:
    TVornETQ etq;
    Escritor w;
};

struct TextCase {
    const char* name;
    std::function<std::string(TVornETQZplII&)> call;
    std::string expected;
};

// A thrown exception fails only its own row, so the later rows still run and report.
void RunTable(const std::vector<TextCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escritor w;
        try {
            EXPECT_BYTES_EQ(c.call(w), c.expected);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "failed: " << e.what();
        }
    }
}

struct ErrorCase {
    const char* name;
    std::function<void(TVornETQZplII&)> call;
    std::string message;
};

// A row passes only when the call throws runtime_error with exactly this message, trailing spaces
// included; returning normally is a failure.
void RunErrors(const std::vector<ErrorCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escritor w;
        try {
            c.call(w);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Vertical 20 and horizontal 30 come out as ^FO30,20. The font is followed by multV as height and
// multH as width, so the defaults give ^A0N,40,30.
std::string Texto(TVornETQZplII& w, const std::string& bytes, const std::string& fonte = "0",
                  TVornETQOrientacao o = orNormal, int32_t multH = 30, int32_t multV = 40,
                  bool reverso = false) {
    return w.ComandoImprimirTexto(o, fonte, multH, multV, 20, 30, bytes, 0, reverso);
}

// The kind goes through ConverterTipoBarras as the component does, and the fixed arguments give
// ^BY2,,100 and a height of 100 in the bar code command.
std::string Barras(TVornETQZplII& w, TVornTipoCodBarra tipo, TVornETQBarraExibeCodigo exibe = becSIM,
                   const std::string& conteudo = "7891234567895") {
    return w.ComandoImprimirBarras(orNormal, w.ConverterTipoBarras(tipo), 3, 2, 80, 30, conteudo, 100, exibe);
}

} // namespace

TEST_F(ZplII, LabelOpeningFollowsTheSettings) {
    const std::vector<TextCase> cases = {
        {"defaults", [](TVornETQZplII& w) { return w.ComandosIniciarEtiqueta(); },
         "^XA\r\n^MMT\r\n^MCY\r\n~SD10\r\n^PON"},
        {"every setting on",
         [](TVornETQZplII& w) {
             // bfOn puts ~JSA ahead of ^XA, the guillotine turns ^MMT into ^MMC, memory clearing
             // off drops ^MCY, temperature 5 is padded to 05, the bottom origin gives ^POI and
             // speed 1 is sent as ^PR2.
             w.SetBackFeed(bfOn);
             w.SetGuilhotina(true);
             w.SetLimparMemoria(false);
             w.SetTemperatura(5);
             w.SetOrigem(ogBottom);
             w.SetVelocidade(1);
             w.SetPaginaDeCodigo(pce850);
             return w.ComandosIniciarEtiqueta();
         },
         "~JSA\r\n^XA\r\n^MMC\r\n~SD05\r\n^POI\r\n^PR2\r\n^CI13"},
        {"limits",
         [](TVornETQZplII& w) {
             // bfOff gives ~JSO, and temperature 0 and speed 12 are the ends still accepted.
             w.SetBackFeed(bfOff);
             w.SetGuilhotina(false);
             w.SetLimparMemoria(true);
             w.SetTemperatura(0);
             w.SetOrigem(ogTop);
             w.SetVelocidade(12);
             w.SetPaginaDeCodigo(pce1252);
             return w.ComandosIniciarEtiqueta();
         },
         "~JSO\r\n^XA\r\n^MMT\r\n^MCY\r\n~SD00\r\n^PON\r\n^PR12\r\n^CI27"},
        {"speed 0 and code page 437",
         [](TVornETQZplII& w) {
             // Speed 0 writes no ^PR line, and code page 437 maps to ^CI0.
             w.SetBackFeed(bfNone);
             w.SetTemperatura(30);
             w.SetVelocidade(0);
             w.SetPaginaDeCodigo(pce437);
             return w.ComandosIniciarEtiqueta();
         },
         "^XA\r\n^MMT\r\n^MCY\r\n~SD30\r\n^PON\r\n^CI0"},
        {"code pages 852, 860, 1250",
         [](TVornETQZplII& w) {
             // 852 and 860 map to 13, 1250 maps to 27, and pceNone maps to an empty string.
             return w.ConverterPaginaDeCodigo(pce852) + w.ConverterPaginaDeCodigo(pce860) + "/" +
                    w.ConverterPaginaDeCodigo(pce1250) + "/" + w.ConverterPaginaDeCodigo(pceNone);
         },
         "1313/27/"},
        {"closing with copies", [](TVornETQZplII& w) { return w.ComandosFinalizarEtiqueta(2, 0); },
         "^PQ2\r\n^XZ"},
        {"closing with 0 copies and an advance",
         [](TVornETQZplII& w) { return w.ComandosFinalizarEtiqueta(0, 50); }, "^PQ1\r\n^XZ\r\n^PH"},
        {"closing with the writer's advance",
         [](TVornETQZplII& w) {
             // The call passes no advance, but the writer's own advance of 3 still adds ^PH.
             w.SetAvanco(3);
             return w.ComandosFinalizarEtiqueta(999, 0);
         },
         "^PQ999\r\n^XZ\r\n^PH"},
        {"line breaks become CR LF",
         [](TVornETQZplII& w) { return w.TratarComandoAntesDeEnviar("A\r\nB\rC\nD\n\n"); },
         "A\r\nB\r\nC\r\nD\r\n\r\n"},
        {"blank job unchanged", [](TVornETQZplII& w) { return w.TratarComandoAntesDeEnviar(" \n "); },
         " \n "},
    };
    RunTable(cases);
}

TEST_F(ZplII, SettingsOutOfRangeFailAtLabelStart) {
    // The setters accept any value; the range checks run only when the opening or closing is
    // built.
    RunErrors({
        {"temperature 31",
         [](TVornETQZplII& w) {
             w.SetTemperatura(31);
             w.ComandosIniciarEtiqueta();
         },
         "Temperatura deve ser de 0 a 30"},
        {"temperature -1",
         [](TVornETQZplII& w) {
             w.SetTemperatura(-1);
             w.ComandosIniciarEtiqueta();
         },
         "Temperatura deve ser de 0 a 30"},
        {"speed 13",
         [](TVornETQZplII& w) {
             // Temperature 10 is in range, so only the speed check can fire.
             w.SetTemperatura(10);
             w.SetVelocidade(13);
             w.ComandosIniciarEtiqueta();
         },
         "Velocidade deve ser de 2 a 12 "},
        {"1000 copies", [](TVornETQZplII& w) { w.ComandosFinalizarEtiqueta(1000, 0); },
         "NumCopias deve ser de 1 a 999"},
    });
}

TEST_F(ZplII, TextFields) {
    // An empty font becomes A and only the font's first character is used. Multipliers below 1
    // become 1. Reverse adds ^FR. The bytes ^, ~, backslash and tab, and those from 128 up, are
    // written as a backslash and two hex digits under ^FH\. DEL passes as it is, and text that
    // needs no escape gets no ^FH.
    const std::vector<TextCase> cases = {
        {"plain", [](TVornETQZplII& w) { return Texto(w, "ARROZ TIPO 1 5KG"); },
         "^FO30,20^A0N,40,30^FDARROZ TIPO 1 5KG^FS"},
        {"empty font, multipliers 0 and -5, reversed",
         [](TVornETQZplII& w) { return Texto(w, "x", "", orNormal, -5, 0, true); },
         "^FO30,20^AAN,1,1^FR^FDx^FS"},
        {"first character of the font and 32000",
         [](TVornETQZplII& w) { return Texto(w, "x", "Z9", or270, 32000, 32000); },
         "^FO30,20^AZB,32000,32000^FDx^FS"},
        {"orientations",
         [](TVornETQZplII& w) {
             return w.ConverterOrientacao(orNormal) + w.ConverterOrientacao(or270) +
                    w.ConverterOrientacao(or180) + w.ConverterOrientacao(or90);
         },
         "NBIR"},
        {"escaping of Windows-1252 text", [](TVornETQZplII& w) { return Texto(w, "^Pre\xE7o~"); },
         "^FO30,20^A0N,40,30^FH\\^FD\\5EPre\\E7o\\7E^FS"},
        {"backslash, tab, DEL, byte 128",
         [](TVornETQZplII& w) { return Texto(w, std::string("a\\b\tc\x7F\x80", 7)); },
         "^FO30,20^A0N,40,30^FH\\^FDa\\5Cb\\09c\x7F\\80^FS"},
        {"a text holding \\x", [](TVornETQZplII& w) { return Texto(w, "\\x41"); },
         "^FO30,20^A0N,40,30^FH\\^FD\\5Cx41^FS"},
        {"255 characters", [](TVornETQZplII& w) { return Texto(w, std::string(255, 'a')).substr(0, 24); },
         "^FO30,20^A0N,40,30^FDaaa"},
        {"millimetres are checked before conversion",
         [](TVornETQZplII& w) {
             // 200 mm passes the 0 to 32000 check on the value given and only then becomes 1598
             // dots, while 10 mm becomes 80.
             w.SetUnidade(etqMilimetros);
             return w.ComandoCoordenadas(200, 10);
         },
         "^FO80,1598"},
        {"RFID data is escaped like any field data",
         [](TVornETQZplII& w) {
             // Hex data with no special bytes is sent without ^FH; a ^ or ~ in either form is
             // escaped, so it cannot open a new command.
             return w.ComandoGravaRFIDHexaDecimal("0A1B") + w.ComandoGravaRFIDASCII("a^b") +
                    w.ComandoGravaRFIDHexaDecimal("0A^XZ~JA");
         },
         "^RFW,H^FD0A1B^FS^RFW,A^FH\\^FDa\\5Eb^FS^RFW,H^FH\\^FD0A\\5EXZ\\7EJA^FS"},
    };
    RunTable(cases);
}

TEST_F(ZplII, BarCodesQRCodesLinesAndBoxes) {
    // becSIM gives Y for the interpretation line and becNAO and becPadrao give N, and bar code
    // content is escaped as text is. For the QR code a fifth argument of 2 gives the QA prefix and
    // 9 gives LA, and UTF-8 text is narrowed to one byte per character before escaping.
    const std::vector<TextCase> cases = {
        {"EAN-13 shown", [](TVornETQZplII& w) { return Barras(w, barEAN13); },
         "^FO30,80^BY2,,100^BEN,100,Y,N^FD7891234567895^FS"},
        {"default and no interpretation line",
         [](TVornETQZplII& w) {
             return Barras(w, barCODE128, becPadrao, "A^1") + Barras(w, barCODE39, becNAO);
         },
         "^FO30,80^BY2,,100^BCN,100,N,N^FH\\^FDA\\5E1^FS^FO30,80^BY2,,100^B3N,100,N,N^FD7891234567895^FS"},
        {"the eleven kinds",
         [](TVornETQZplII& w) {
             // Walking from barEAN13 to barCODE11 yields eleven letters, and value 11, past the
             // last kind, maps to an empty string.
             std::string r;
             for (int k = barEAN13; k <= barCODE11; ++k)
                 r += w.ConverterTipoBarras(TVornTipoCodBarra(k));
             return r + "|" + w.ConverterTipoBarras(TVornTipoCodBarra(11));
         },
         "E8J2C3AUKM1|"},
        {"a kind given as a code, rotated, height in millimetres",
         [](TVornETQZplII& w) {
             // In millimetres the 10 in ^BY stays as given, while the bar code height becomes 80
             // dots as vertical 10 does; or90 gives R.
             w.SetUnidade(etqMilimetros);
             return w.ComandoImprimirBarras(or90, "E", 3, 2, 10, 5, "789", 10, becSIM);
         },
         "^FO40,80^BY2,,10^BER,80,Y,N^FD789^FS"},
        {"QR code",
         [](TVornETQZplII& w) { return w.ComandoImprimirQRCode(10, 20, "http://a.b/~c", 4, 2, 2); },
         "^FO20,10^BQN,2,4,^FH\\^FDQA,http://a.b/\\7Ec^FS"},
        {"QR code, UTF-8 text narrowed",
         [](TVornETQZplII& w) { return w.ComandoImprimirQRCode(0, 0, "pão", 1, 9, 1); },
         "^FO0,0^BQN,1,1,^FH\\^FDLA,p\\E3o^FS"},
        {"line", [](TVornETQZplII& w) { return w.ComandoImprimirLinha(5, 6, 400, 3); },
         "^FO6,5^GB400,3,3,B,0^FS"},
        {"box", [](TVornETQZplII& w) { return w.ComandoImprimirCaixa(10, 10, 500, 260, 3, 2, 0); },
         "^FO10,10^GB500,260,3,B,0^FS^FS"},
        {"box corners and thickness limits",
         [](TVornETQZplII& w) {
             // The arguments are height, width, thickness and rounding. Thickness below 1 becomes
             // 1 and rounding is held to 0..8, so 0 and -4 give 1, 12 gives 8 and -3 gives 0.
             return w.ComandoLinhaCaixa(10, 20, 0, 12) + w.ComandoLinhaCaixa(10, 20, -4, -3) +
                    w.ComandoLinhaCaixa(10, 20, 5, 8);
         },
         "^GB20,10,1,B,8^FS^GB20,10,1,B,0^FS^GB20,10,5,B,8^FS"},
        {"box in tenths of millimetres",
         [](TVornETQZplII& w) {
             // Tenths of millimetres scale down: 10 becomes 8, 500 becomes 400, 250 becomes 200
             // and thickness 5 becomes 4.
             w.SetUnidade(etqDecimoDeMilimetros);
             return w.ComandoImprimirCaixa(10, 10, 500, 250, 5, 1, 0);
         },
         "^FO8,8^GB400,200,4,B,0^FS^FS"},
    };
    RunTable(cases);
}

TEST_F(ZplII, ElementRejectionsInTheirOrder) {
    // Rows with more than one bad argument fix the order of checks: text length before
    // coordinates, vertical before horizontal, and the vertical multiplier before the horizontal
    // one before the font. A two-character font only fails when its first character is not
    // allowed.
    const std::string t256(256, 'a');
    RunErrors({
        {"text of 256", [&](TVornETQZplII& w) { Texto(w, t256); },
         "Tamanho máximo para o texto 255 caracteres"},
        {"text of 256 before the coordinates",
         [&](TVornETQZplII& w) { w.ComandoImprimirTexto(orNormal, "0", 1, 1, -1, -1, t256, 0, false); },
         "Tamanho máximo para o texto 255 caracteres"},
        {"vertical -1 before horizontal",
         [](TVornETQZplII& w) { w.ComandoImprimirTexto(orNormal, "0", 1, 1, -1, 32001, "a", 0, false); },
         "Vertical deve estar entre 0 e 32000"},
        {"vertical 32001", [](TVornETQZplII& w) { w.ComandoImprimirLinha(32001, 0, 1, 1); },
         "Vertical deve estar entre 0 e 32000"},
        {"horizontal 32001", [](TVornETQZplII& w) { w.ComandoImprimirCaixa(0, 32001, 1, 1, 1, 1, 0); },
         "Horizontal deve estar entre 0 e 32000"},
        {"horizontal -1", [](TVornETQZplII& w) { w.ComandoImprimirQRCode(0, -1, "a", 1, 0, 1); },
         "Horizontal deve estar entre 0 e 32000"},
        {"vertical multiplier before horizontal",
         [](TVornETQZplII& w) { Texto(w, "a", "a", orNormal, 32001, 32001); },
         "Multiplicador Vertical deve estar entre 10 e 32000"},
        {"horizontal multiplier before the font",
         [](TVornETQZplII& w) { Texto(w, "a", "a", orNormal, 32001, 1); },
         "Multiplicador Horizontal deve estar entre 10 e 32000"},
        {"lower-case font", [](TVornETQZplII& w) { Texto(w, "a", "ab"); },
         "Fonte deve \"0\" a \"9\" e \"A\" a \"Z\""},
        {"bar code kind in lower case",
         [](TVornETQZplII& w) { w.ComandoImprimirBarras(orNormal, "e", 3, 2, 0, 0, "1", 10, becSIM); },
         "Tipo Cod.Barras deve estar \"0\" a \"9\" ou \"A\" a \"Z\""},
        {"empty bar code kind",
         [](TVornETQZplII& w) { w.ComandoImprimirBarras(orNormal, "", 3, 2, 0, 0, "1", 10, becSIM); },
         "Tipo Cod.Barras deve estar \"0\" a \"9\" ou \"A\" a \"Z\""},
        {"image multiplier 11", [](TVornETQZplII& w) { w.ComandoImprimirImagem(11, 0, 0, "logo"); },
         "Multiplicador Imagem deve ser de 1 a 10"},
    });
}

TEST_F(ZplII, ImageNamesTypesAndDevice) {
    // Names are upper-cased, characters other than letters and digits are dropped from the stem,
    // the stem is cut to eight and the extension to three. An extension in the name wins over the
    // type. With none, an empty or .bmp type gives GRF, while P stays P. The type is rewritten to
    // the extension kept.
    struct Case {
        std::string nome, tipo, resultado, tipoDepois;
    } cases[] = {
        {"Logo_Loja.png", ".bmp", "LOGOLOJA.PNG", "PNG"},
        {"marca", ".bmp", "MARCA.GRF", "GRF"},
        {"marca", "", "MARCA.GRF", "GRF"},
        {"etiqueta1.pcx", "GRF", "ETIQUETA.PCX", "PCX"},
        {"a.b.jpeg", "", "AB.JPE", "JPE"},
        {"logo.", "PNG", "LOGO.", ""},
        {"x", "p", "X.P", "P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome + " / " + c.tipo);
        Escritor w;
        std::string tipo = c.tipo;
        EXPECT_EQ(w.AjustarNomeArquivoImagem(c.nome, tipo), c.resultado);
        EXPECT_EQ(tipo, c.tipoDepois);
    }

    // The fixture's writer keeps its defaults here: multiplier 0 becomes 1, the name gains .GRF,
    // and memory clearing on selects device R:.
    EXPECT_BYTES_EQ(w.ComandoImprimirImagem(0, 10, 20, "logo"), "^FO20,10^XGR:LOGO.GRF,1,1^FS");
    // With memory clearing off, the image is read from E: instead.
    w.SetLimparMemoria(false);
    EXPECT_BYTES_EQ(w.ComandoImprimirImagem(10, 0, 0, "Logo_Loja.png"), "^FO0,0^XGE:LOGOLOJA.PNG,10,10^FS");
}

TEST_F(ZplII, ImageUploads) {
    Bmp mono; // 10 x 2, stored rows of 4 bytes; inverted so that a set bit prints
    mono.width = 10;
    mono.height = 2;
    // Two rows of 10 pixels need two bytes each, so the GRF upload declares 4 bytes in total and 2
    // per row.
    mono.storedRows = {std::string("\xAA\x80\xEE\xEE", 4), std::string("\xCC\xC0\xEE\xEE", 4)};
    const std::string png = MakePng(16, 16, 1, 0);
    const std::string pcx = MakePcx(1, 1);

    // Each upload first deletes the same name with ^ID. Bitmaps are converted and sent with ~DG;
    // PNG and PCX go with ~DY. PNG is sent in Base64 with a CRC after the last colon and PCX is
    // sent raw. The device follows the memory clearing setting.
    struct Case {
        const char* name;
        std::string file, nome, tipo;
        bool limpar;
        std::string expected, nomeDepois;
    } cases[] = {
        {"bitmap", MakeBmp(mono), "logo.bmp", ".bmp", true, "^IDR:LOGO.GRF^FS~DGR:LOGO.GRF,4,2,33005540",
         "LOGO.GRF"},
        {"bitmap without extension to non-volatile memory", MakeBmp(mono), "logo", "", false,
         "^IDE:LOGO.GRF^FS~DGE:LOGO.GRF,4,2,33005540", "LOGO.GRF"},
        {"PNG as Base64 with its CRC", png, "marca.png", ".png", true,
         "^IDR:MARCA.PNG^FS~DYR:MARCA.PNG,P,P,51,0,:B64:"
         "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQAQAAAAAAAAAAAAAAAElFTkQAAAAA:500B",
         "MARCA.PNG"},
        {"PCX as it is", pcx, "etiqueta1.pcx", ".pcx", false,
         "^IDE:ETIQUETA.PCX^FS~DYE:ETIQUETA.PCX,B,X,132,0," + pcx, "ETIQUETA.PCX"},
        {"a lone P takes the PCX branch", png, "x", "P", true, "^IDR:X.P^FS~DYR:X.P,B,X,45,0," + png, "X.P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escritor w;
        w.SetLimparMemoria(c.limpar);
        std::istringstream s(c.file);
        s.seekg(9); // the upload reads from the start whatever the position
        std::string nome = c.nome;
        EXPECT_BYTES_EQ(w.ComandoCarregarImagem(s, nome, false, c.tipo), c.expected);
        EXPECT_EQ(nome, c.nomeDepois);
    }
}

TEST_F(ZplII, Base64PaddingAndCrc) {
    // 123456789 is the customary CRC check input; the result is four upper-case hex digits, and
    // empty input gives 0000.
    EXPECT_EQ(w.CrcZB64("123456789"), "31C3");
    EXPECT_EQ(w.CrcZB64(""), "0000");
    struct Case {
        std::string extra, tail;
        int size;
    } cases[] = {{"x", "AAAAeA==:DEF7", 52}, {"xy", "AAAAeHk=:E47F", 53}};
    for (const auto& c : cases) {
        Escritor w;
        std::istringstream s(MakePng(16, 16, 1, 0) + c.extra);
        std::string nome = "p.png";
        const std::string r = w.ComandoCarregarImagem(s, nome, false, "");
        // The tail is the last Base64 group, a colon and the CRC.
        EXPECT_EQ(r.substr(r.size() - c.tail.size()), c.tail);
        EXPECT_NE(r.find(",P,P," + std::to_string(c.size) + ",0,:B64:"), std::string::npos) << r;
    }
}

TEST_F(ZplII, UploadRejections) {
    Bmp color;
    color.bitsPerPixel = 24;
    // The name's extension picks the check that runs, so PCX content named .grf fails the bitmap
    // check, and a name ending in a dot fails the format check.
    struct Case {
        const char* name;
        std::string file, nome, tipo, message;
    } cases[] = {
        {"name ending in a dot", MakePcx(1, 1), "logo.", ".pcx",
         "Formato de Imagem deve ser: PNG, BMP, GRF ou PCX e Monocromática"},
        {"JPEG", MakePcx(1, 1), "foto.jpg", "",
         "Formato de Imagem deve ser: PNG, BMP, GRF ou PCX e Monocromática"},
        {"24-bit bitmap", MakeBmp(color), "logo.bmp", "", "Imagem não é BMP Monocromática"},
        {"PCX content named GRF", MakePcx(1, 1), "logo.grf", "", "Imagem não é BMP Monocromática"},
        {"8-bit PNG", MakePng(4, 4, 8, 0), "logo.png", "", "Imagem não é PNG Monocromático"},
        {"PCX of 3 planes", MakePcx(1, 3), "logo.pcx", "", "Imagem não é PCX Monocromática"},
        {"truncated bitmap", MakeBmp(Bmp{}).substr(0, 64), "logo.bmp", "",
         "Bitmap incompleto: 2 de 4 bytes de pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Escritor w;
        std::istringstream s(c.file);
        std::string nome = c.nome;
        try {
            w.ComandoCarregarImagem(s, nome, false, c.tipo);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A language derived from ZPL II replaces building blocks; every element must pick them up.
class TMarcada : public TVornETQZplII {
public:
    using TVornETQZplII::TVornETQZplII;
    std::string ConverterPaginaDeCodigo(TVornETQPaginaCodigo) override { return "[CP]"; }
    std::string ComandoTamanhoBarras(int32_t, int32_t, int32_t) override { return "[BY]"; }
    std::string ComandoCoordenadas(int32_t, int32_t) override { return "[XY]"; }
    std::string ComandoReverso(bool) override { return "[REV]"; }
    std::string ComandoFonte(const std::string&, int32_t, int32_t, TVornETQOrientacao) override {
        return "[FONTE]";
    }
    std::string ComandoCor() override { return "[COR]"; }
    std::string ComandoBarras(const std::string&, TVornETQOrientacao, int32_t,
                              TVornETQBarraExibeCodigo) override {
        return "[B]";
    }
    std::string ComandoLinhaCaixa(int32_t, int32_t, int32_t, int32_t) override { return "[GB]"; }
    std::string CrcZB64(const std::string&) override { return "[CRC]"; }
};

// TMarcada marks each replaced block, so the expected strings show which blocks every element
// calls and in what order.
TEST_F(ZplII, EveryElementIsBuiltFromTheReplaceableBlocks) {
    TMarcada m(&etq);
    m.SetPaginaDeCodigo(pce850);
    // The code page line wraps the replaced conversion in ^CI.
    EXPECT_EQ(m.ComandoPaginaDeCodigo(), "^CI[CP]");
    // Text is coordinates, font, reverse and colour, then the data between ^FD and ^FS.
    EXPECT_EQ(m.ComandoImprimirTexto(orNormal, "0", 1, 1, 0, 0, "a", 0, false),
              "[XY][FONTE][REV][COR]^FDa^FS");
    // A bar code is coordinates, colour, size and then the kind.
    EXPECT_EQ(m.ComandoImprimirBarras(orNormal, "E", 3, 2, 0, 0, "1", 10, becSIM), "[XY][COR][BY][B]^FD1^FS");
    // The QR code takes only the coordinates and colour blocks; its ^BQ part is fixed text.
    EXPECT_EQ(m.ComandoImprimirQRCode(0, 0, "a", 1, 0, 1), "[XY][COR]^BQN,1,1,^FDLA,a^FS");
    // A line is the box block after coordinates and colour, and a box adds one more ^FS.
    EXPECT_EQ(m.ComandoImprimirLinha(0, 0, 1, 1), "[XY][COR][GB]");
    EXPECT_EQ(m.ComandoImprimirCaixa(0, 0, 1, 1, 1, 1, 0), "[XY][COR][GB]^FS");
    // Image printing uses only the coordinates block.
    EXPECT_EQ(m.ComandoImprimirImagem(1, 0, 0, "a"), "[XY]^XGR:A.GRF,1,1^FS");
    std::istringstream png(MakePng(1, 1, 1, 0));
    std::string nome = "a.png";
    const std::string up = m.ComandoCarregarImagem(png, nome, false, "");
    // The upload's last part comes from CrcZB64, so a derived language can replace the checksum.
    EXPECT_EQ(up.substr(up.size() - 6), ":[CRC]");
}
