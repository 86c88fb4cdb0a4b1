/*
 * Checks the PPLA writer on its own, one record or helper at a time, against exact strings and
 * exact error messages. The helpers (multipliers, font, sub-font, coordinates, bar code letter and
 * height) are tested first; the record tests then show their outputs laid side by side in
 * fixed-width fields. One test shows that reversed-text mode is writer state, kept across labels
 * and lost only with a new writer. The rest covers setting commands, label end and advance,
 * line-break rewriting, image upload and delete for each file kind, and the RFID calls that the
 * writer refuses.
 */
#include "engine/writers/VornETQPpla.h"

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

// The start-of-text byte (0x02) that opens PPLA setting commands.
const std::string STX = "\x02";

using Ppla = TComDono<TVornETQPpla>;

// Text record with orientation normal and, by default, sub-font 0 and no reversal. Its layout is
// orientation, font, two multipliers, three sub-font digits, eight coordinate digits, then the
// text.
std::string Texto(TVornETQPpla& w, const std::string& fonte, int32_t mh, int32_t mv, int32_t v, int32_t h,
                  const std::string& texto, int32_t sub = 0, bool reverso = false) {
    return w.ComandoImprimirTexto(orNormal, fonte, mh, mv, v, h, texto, sub, reverso);
}

// A new writer reports millimetres as its own unit.
TEST(PplaWriter, CreatedForMetricUnitsWithItsNameAndCopiesLimit) {
    Ppla w;
    EXPECT_EQ(w.ModeloStr(), "PPLA");
    EXPECT_EQ(w.Unidade(), etqMilimetros);
    EXPECT_EQ(w.LimiteCopias(), 9999);
    EXPECT_FALSE(w.ImprimirReverso());
}

// Each value picks one character: 0 to 9 give digits and 10 to 24 give A to O. In the record
// below, mh=10 gives "A" and mv=24 gives "O".
TEST(PplaWriter, MultipliersAreDigitsThenLettersUpTo24) {
    Ppla w;
    const std::string esperado = "0123456789ABCDEFGHIJKLMNO";
    for (int32_t m = 0; m <= 24; ++m)
        EXPECT_EQ(w.ConverterMultiplicador(m), esperado.substr(m, 1)) << m;
    for (int32_t m : {25, -1})
        EXPECT_EQ(Msg([&] { w.ConverterMultiplicador(m); }), "Informe um valor entre 0 e 24") << m;
    // Both multipliers of a text record go through it.
    EXPECT_EQ(Texto(w, "2", 10, 24, 0, 0, "X"), "12AO00000000000X");
    EXPECT_EQ(Msg([&] { Texto(w, "2", 1, 25, 0, 0, "X"); }), "Informe um valor entre 0 e 24");
}

// Font 9 writes the sub-font as three digits (12 becomes "012"); any other font writes "000".
TEST(PplaWriter, SubFontIsWrittenOnlyForFontNine) {
    Ppla w;
    EXPECT_EQ(Texto(w, "9", 1, 1, 0, 0, "X", 12), "191101200000000X");
    EXPECT_EQ(Texto(w, "2", 1, 1, 0, 0, "X", 12), "121100000000000X");
    // The range holds for every font.
    EXPECT_EQ(Msg([&] { Texto(w, "2", 1, 1, 0, 0, "X", 1000); }), "Subfonte deve ser de 0 a 999");
    EXPECT_EQ(Msg([&] { Texto(w, "9", 1, 1, 0, 0, "X", -1); }), "Subfonte deve ser de 0 a 999");
}

// Only the first character of the font text is used, so "7abc" gives 7, an empty text gives 0, and
// a letter is rejected.
TEST(PplaWriter, FontIsOneDigitAndEmptyMeansZero) {
    Ppla w;
    EXPECT_EQ(Texto(w, "", 1, 1, 0, 0, "X"), "101100000000000X");
    EXPECT_EQ(Texto(w, "7abc", 1, 1, 0, 0, "X"), "171100000000000X");
    EXPECT_EQ(Msg([&] { Texto(w, "A", 1, 1, 0, 0, "X"); }), "Fonte deve ser de 0 a 9");
}

// Vertical comes first, each as four digits in tenths of a millimetre. For example, 5 mm becomes
// 0050. At 203 dpi, 8 dots make a millimetre, so 80 dots give 10 mm, written "0100".
TEST(PplaWriter, CoordinatesAreConvertedToPplaUnitsRowFirst) {
    struct Caso {
        TVornETQUnidade unidade;
        TVornETQDPI dpi;
        int32_t v, h;
        std::string esperado;
    };
    const Caso casos[] = {
        {etqPolegadas, dpi203, 1, 2, "01000200"},            // hundredths of an inch
        {etqDecimoDeMilimetros, dpi203, 50, 30, "00500030"}, // unchanged
        {etqMilimetros, dpi203, 5, 3, "00500030"},
        {etqMilimetros, dpi203, 999, 0, "99900000"},
        {etqDots, dpi203, 80, 0, "01000000"},  // 80 dots are 10 mm
        {etqDots, dpi203, 84, 0, "01100000"},  // 10.51 mm: whole millimetres first
        {etqDots, dpi300, 118, 0, "01000000"}, // 10 mm at 300 dpi
    };
    for (const auto& c : casos) {
        Ppla w;
        w.SetUnidade(c.unidade);
        w.SetDPI(c.dpi);
        EXPECT_EQ(w.ConverterCoordenadas(c.v, c.h), c.esperado) << EnumName(c.unidade) << " " << c.v;
    }
}

// The vertical value is checked before the horizontal one, so when both are out of range only the
// vertical error is reported. 1000 mm is 10000 tenths, one past the limit.
TEST(PplaWriter, CoordinatesOutside0To9999AreRejectedVerticalFirst) {
    Ppla w; // millimetres
    EXPECT_EQ(Msg([&] { w.ConverterCoordenadas(1000, 0); }), "Vertical deve ser de 0 a 9999");
    EXPECT_EQ(Msg([&] { w.ConverterCoordenadas(0, 1000); }), "Horizontal deve ser de 0 a 9999");
    EXPECT_EQ(Msg([&] { w.ConverterCoordenadas(-1, -1); }), "Vertical deve ser de 0 a 9999");
    // A value whose conversion leaves the 32-bit range is rejected, not wrapped into the range.
    EXPECT_EQ(Msg([&] { w.ConverterCoordenadas(429496730, 0); }), "Vertical deve ser de 0 a 9999");
    w.SetUnidade(etqDecimoDeMilimetros);
    EXPECT_EQ(w.ConverterCoordenadas(9999, 9999), "99999999");
    EXPECT_EQ(Msg([&] { w.ConverterCoordenadas(0, 10000); }), "Horizontal deve ser de 0 a 9999");
}

// A5 and A1 come ahead of the record, joined to it by CR LF, only when the requested mode differs
// from the one the writer last sent.
TEST(PplaWriter, ReverseModeIsSwitchedOnlyWhenItChangesAndOutlivesLabels) {
    Ppla w;
    EXPECT_EQ(Texto(w, "2", 1, 1, 0, 0, "A", 0, true), "A5\r\n121100000000000A");
    EXPECT_EQ(Texto(w, "2", 1, 1, 0, 0, "B", 0, true), "121100000000000B");
    // A new label does not reset the printer's mode, so neither does the writer.
    w.ComandosFinalizarEtiqueta(1, 0);
    w.ComandosIniciarEtiqueta();
    EXPECT_EQ(Texto(w, "2", 1, 1, 0, 0, "C", 0, true), "121100000000000C");
    EXPECT_EQ(Texto(w, "2", 1, 1, 0, 0, "D", 0, false), "A1\r\n121100000000000D");
    EXPECT_EQ(Texto(w, "2", 1, 1, 0, 0, "E", 0, false), "121100000000000E");
    // A new writer starts in normal mode.
    Ppla outro;
    EXPECT_EQ(Texto(outro, "2", 1, 1, 0, 0, "F", 0, false), "121100000000000F");
}

// The vertical check runs before the mode is stored, so a failed record leaves the mode as it was.
TEST(PplaWriter, ARejectedTextRecordDoesNotChangeTheRememberedMode) {
    Ppla w;
    EXPECT_EQ(Msg([&] { Texto(w, "2", 1, 1, 1000, 0, "A", 0, true); }), "Vertical deve ser de 0 a 9999");
    EXPECT_FALSE(w.ImprimirReverso());
    // The switch was never sent, so the next reversed text still carries it.
    EXPECT_EQ(Texto(w, "2", 1, 1, 0, 0, "A", 0, true), "A5\r\n121100000000000A");
}

// 255 bytes is the text limit. A 257-byte bar code text is cut to its first 255 bytes with no
// error; height 0 shows as "000".
TEST(PplaWriter, TextFieldOf256BytesIsRejectedButABarCodeIsCut) {
    Ppla w;
    const std::string t255(255, 'x');
    EXPECT_EQ(Texto(w, "2", 1, 1, 0, 0, t255), "121100000000000" + t255);
    EXPECT_EQ(Msg([&] { Texto(w, "2", 1, 1, 0, 0, t255 + "x"); }),
              "Tamanho máximo para o texto 255 caracteres");
    EXPECT_EQ(w.ComandoImprimirBarras(orNormal, "E", 3, 2, 0, 0, t255 + "yz", 0, becSIM),
              "1E32000" + std::string("00000000") + t255);
}

// A lower-case letter means no readable line. becPadrao makes the letter upper case, an empty type
// becomes "A", and becNAO keeps "t" lower case. Letters past T and digits are rejected.
TEST(PplaWriter, BarCodeLetterFollowsTheReadableLineChoice) {
    Ppla w;
    EXPECT_EQ(w.ConverterTipoBarras(barEAN13), "F");
    EXPECT_EQ(w.ConverterTipoBarras(barSTANDARD), "");
    EXPECT_EQ(w.ConverterTipoBarras(barCODE11), "");
    struct Caso {
        std::string tipo;
        TVornETQBarraExibeCodigo exibe;
        std::string letra;
    };
    const Caso casos[] = {
        {"F", becNAO, "f"}, {"F", becSIM, "F"}, {"f", becPadrao, "F"}, {"", becSIM, "A"}, {"t", becNAO, "t"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(w.AjustarTipoBarras(c.tipo, c.exibe), c.letra) << c.tipo << EnumName(c.exibe);
    EXPECT_EQ(Msg([&] { w.AjustarTipoBarras("U", becSIM); }), "Tipo Cod.Barras deve ser de \"A\" a \"T\"");
    EXPECT_EQ(Msg([&] { w.AjustarTipoBarras("1", becNAO); }), "Tipo Cod.Barras deve ser de \"A\" a \"T\"");
    // or90 writes orientation 4, becNAO makes F lower case, and 12 mm gives the height 120.
    EXPECT_EQ(w.ComandoImprimirBarras(or90, "F", 3, 2, 10, 3, "7891234567895", 12, becNAO),
              "4f32120010000307891234567895");
}

// Millimetres are multiplied by ten before the 0 to 999 check, so 99 mm gives 990 and 100 mm is
// rejected.
TEST(PplaWriter, BarHeightIsConvertedAndLimitedTo999) {
    Ppla w; // millimetres
    EXPECT_EQ(w.ConverterAlturaBarras(12), "120");
    EXPECT_EQ(w.ConverterAlturaBarras(99), "990");
    EXPECT_EQ(Msg([&] { w.ConverterAlturaBarras(100); }), "Altura Barras deve ser de 0 a 999");
    EXPECT_EQ(Msg([&] { w.ConverterAlturaBarras(-1); }), "Altura Barras deve ser de 0 a 999");
}

// Only the start position goes through the unit conversion: 1 mm becomes 0010. The box's two
// thicknesses are written with the horizontal one first (4, then 3), and its corner argument
// leaves no mark.
TEST(PplaWriter, LinesBoxesImagesAndQRCodes) {
    Ppla w; // millimetres: positions convert, sizes and thicknesses do not
    EXPECT_EQ(w.ComandoImprimirLinha(1, 2, 400, 3), "1X1100000100020L400003");
    EXPECT_EQ(w.ComandoImprimirCaixa(1, 1, 500, 260, 3, 4, 9), "1X1100000100010B500260004003");
    EXPECT_EQ(Msg([&] { w.ComandoImprimirLinha(0, 0, 1000, 1000); }), "Largura deve ser de 0 a 999");
    EXPECT_EQ(Msg([&] { w.ComandoImprimirLinha(0, 0, 10, 1000); }), "Altura deve ser de 0 a 999");
    EXPECT_EQ(Msg([&] { w.ComandoImprimirCaixa(0, 0, 1, 1, 1000, 1000, 0); }),
              "Espessura Horizontal deve ser de 0 a 999");
    EXPECT_EQ(Msg([&] { w.ComandoImprimirCaixa(0, 0, 1, 1, 1000, 5, 0); }),
              "Espessura Vertical deve ser de 0 a 999");

    // The image name is written in capitals with every character that is not a letter or digit
    // removed.
    EXPECT_EQ(w.ComandoImprimirImagem(0, 2, 3, "logo_loja.bmp"),
              "1Y01000" + std::string("00200030") + "LOGOLOJABMP");
    EXPECT_EQ(w.ComandoImprimirImagem(99, 0, 0, "x"), "1Y99000" + std::string("00000000") + "X");
    EXPECT_EQ(Msg([&] { w.ComandoImprimirImagem(100, 0, 0, "x"); }),
              "Multiplicador Imagem deve ser de 0 a 99");
    // After the cleanup the name is cut to 16 characters.
    EXPECT_EQ(w.AjustarNomeArquivoImagem("a-b_c.d/e1234567890123"), "ABCDE12345678901");

    EXPECT_EQ(w.ComandoImprimirQRCode(2, 3, "https://x", 4, 2, 2),
              "1W1D44000" + std::string("00200030") + "2,QA,https://x");
    // The QR code's data runs to the record's end like any other: a line end or STX in it is a space.
    EXPECT_EQ(w.ComandoImprimirQRCode(2, 3, "a\rE\r\x02Q", 4, 2, 2),
              "1W1D44000" + std::string("00200030") + "2,QA,a E  Q");
}

// The unit command is "m" for millimetres and for dots, and "n" only for inches.
TEST(PplaWriter, SettingCommands) {
    Ppla w;
    EXPECT_EQ(w.ComandoAbertura(), STX + "L");
    EXPECT_EQ(w.ComandoGuilhotina(), STX + "V0");
    w.SetGuilhotina(true);
    EXPECT_EQ(w.ComandoGuilhotina(), STX + "V1");
    EXPECT_EQ(w.ComandoUnidade(), STX + "m");
    w.SetUnidade(etqPolegadas);
    EXPECT_EQ(w.ComandoUnidade(), STX + "n");
    w.SetUnidade(etqDots);
    EXPECT_EQ(w.ComandoUnidade(), STX + "m");
    EXPECT_EQ(w.ComandoResolucao(), "D11");
    EXPECT_EQ(w.ComandoLimparMemoria(), STX + "Q");
    EXPECT_EQ(w.ComandoImprimir(), "E");

    // 437 has its own command; 850, 1250 and 1252 share one, and no code page gives none.
    const std::pair<TVornETQPaginaCodigo, std::string> paginas[] = {{pceNone, ""},
                                                                    {pce437, STX + "KI<0"},
                                                                    {pce850, STX + "KI<2"},
                                                                    {pce1250, STX + "KI<2"},
                                                                    {pce1252, STX + "KI<2"}};
    for (const auto& [pagina, esperado] : paginas) {
        w.SetPaginaDeCodigo(pagina);
        EXPECT_EQ(w.ComandoPaginaDeCodigo(), esperado) << EnumName(pagina);
    }
}

// Out-of-range values are accepted by the setters and are refused only when a label starts. A
// temperature of 0 and a speed of 0 or below send nothing.
TEST(PplaWriter, TemperatureAndSpeedAreCheckedAtLabelStart) {
    Ppla w;
    const std::pair<int32_t, std::string> temperaturas[] = {{0, ""}, {10, "H10"}, {20, "H20"}};
    for (const auto& [t, esperado] : temperaturas) {
        w.SetTemperatura(t);
        EXPECT_EQ(w.ComandoTemperatura(), esperado) << t;
    }
    for (int32_t t : {21, -1}) {
        w.SetTemperatura(t);
        EXPECT_EQ(Msg([&] { w.ComandosIniciarEtiqueta(); }), "Temperatura deve ser de 0 a 20") << t;
    }
    w.SetTemperatura(10);
    const std::pair<int32_t, std::string> velocidades[] = {{-1, ""},  {0, ""},   {1, "PA"},
                                                           {2, "PB"}, {3, "PC"}, {4, "PD"}};
    for (const auto& [v, esperado] : velocidades) {
        w.SetVelocidade(v);
        EXPECT_EQ(w.ComandoVelocidade(), esperado) << v;
    }
    w.SetVelocidade(5);
    EXPECT_EQ(Msg([&] { w.ComandosIniciarEtiqueta(); }), "Velocidade deve ser de 1 a 4 ");
}

// The label-end advance is the given value plus 220, so 0 gives f220 and 779 gives f999.
// SetAvanco(50) plays no part, and 0 copies are written as Q0001.
TEST(PplaWriter, LabelEndShiftsTheAdvanceBy220AndIgnoresTheDefaultAdvance) {
    Ppla w;
    w.SetAvanco(50);
    EXPECT_BYTES_EQ(w.ComandosFinalizarEtiqueta(2, 0), "Q0002\r\nE\r\n" + STX + "f220");
    EXPECT_BYTES_EQ(w.ComandosFinalizarEtiqueta(0, 779), "Q0001\r\nE\r\n" + STX + "f999");
    EXPECT_EQ(Msg([&] { w.ComandosFinalizarEtiqueta(1, 780); }), "Avanço de Etiquetas deve ser de 0 a 779");
    EXPECT_EQ(Msg([&] { w.ComandosFinalizarEtiqueta(1, -1); }), "Avanço de Etiquetas deve ser de 0 a 779");
    EXPECT_EQ(w.ComandoAvancarEtiqueta(0), "");
    EXPECT_EQ(w.ComandoAvancarEtiqueta(7), STX + "f007");
    EXPECT_EQ(w.ComandoCopias(9999), "Q9999");
    EXPECT_EQ(Msg([&] { w.ComandoCopias(10000); }), "NumCopias deve ser de 1 a 9999");
}

// Job text has its CR LF pairs and lone LFs written as lone CRs before sending.
TEST(PplaWriter, JobLineBreaksBecomeLoneCR) {
    Ppla w;
    EXPECT_BYTES_EQ(w.TratarComandoAntesDeEnviar("A\r\nB\rC\nD\r\n"), "A\rB\rC\rD\r");
    EXPECT_EQ(w.TratarComandoAntesDeEnviar(" \n "), " \n ");
}

// A 20-pixel wide bitmap of two rows: three bytes per row, padded to four in the file.
std::string Bitmap20x2() {
    // Only the first three bytes of each stored row hold pixels; the fourth is file padding.
    fixtures::Bmp b;
    b.width = 20;
    b.height = 2;
    b.storedRows = {std::string("\x00\x00\x00\x00", 4), std::string("\xFF\x00\xA0\x00", 4)}; // bottom, top
    return fixtures::MakeBmp(b);
}

TEST(PplaWriter, BitmapUploadWritesHexRowsLastRowFirst) {
    Ppla w;
    std::istringstream s(Bitmap20x2());
    std::string nome = "logo_1.bmp";
    // Not flipped: the image is inverted (the pad bits beyond 20 pixels too).
    EXPECT_BYTES_EQ(w.ComandoCarregarImagem(s, nome, false, ".bmp"),
                    STX + "IAFLOGO1BMP\r" + "8003FFFFF0\r" + "800300FF50\r" + "FFFF\r");
    // The name passed in is rewritten to the stored form, with the extension's letters kept.
    EXPECT_EQ(nome, "LOGO1BMP");

    std::istringstream s2(Bitmap20x2());
    std::string nome2 = "x";
    // A flipped upload is not inverted, and an empty type is handled as a bitmap.
    EXPECT_BYTES_EQ(w.ComandoCarregarImagem(s2, nome2, true, ""),
                    STX + "IAFX\r" + "800300000F\r" + "8003FF00AF\r" + "FFFF\r");
}

// PCX and IMG files go out byte for byte after a header whose letter becomes a capital when
// flipped. A HEX file always uses F.
TEST(PplaWriter, OtherUploadsCarryTheFileAndUpperCaseTheLetterWhenFlipped) {
    const std::string pcx = fixtures::MakePcx(1, 1);
    struct Caso {
        std::string tipo;
        bool flipped;
        std::string arquivo, inicio;
    };
    const Caso casos[] = {
        {".pcx", false, pcx, STX + "IApIMG\r"},
        {"PCX", true, pcx, STX + "IAPIMG\r"},
        {".img", false, "qualquer", STX + "IAiIMG\r"},
        {"img", true, "qualquer", STX + "IAIIMG\r"},
        {"arquivo.hex", false, "8001FF\rFFFF\r", STX + "IAFIMG\r"},
        {".HEX", true, "8001FF\rFFFF\r", STX + "IAFIMG\r"},
    };
    for (const auto& c : casos) {
        Ppla w;
        std::istringstream s(c.arquivo);
        s.seekg(3); // the upload reads from the start whatever the position
        std::string nome = "img";
        EXPECT_BYTES_EQ(w.ComandoCarregarImagem(s, nome, c.flipped, c.tipo), c.inicio + c.arquivo) << c.tipo;
    }
}

// Each rejected upload leaves the name unchanged. An empty type is checked as a bitmap, and a PNG
// is refused by its type before its content is looked at.
TEST(PplaWriter, UploadRejectsWrongKindsAndContent) {
    Ppla w;
    struct Caso {
        std::string tipo, arquivo, mensagem;
    };
    const Caso casos[] = {
        {".pcx", fixtures::MakePcx(8, 1), "Imagem não é PCX Monocromática"},
        {".pcx", Bitmap20x2(), "Imagem não é PCX Monocromática"},
        {".bmp", fixtures::MakePcx(1, 1), "Imagem não é BMP Monocromática"},
        {"", fixtures::MakePng(8, 8, 1, 0), "Imagem não é BMP Monocromática"},
        {".png", fixtures::MakePng(8, 8, 1, 0),
         "Formato de Imagem deve ser: BMP, PCX, IMG ou HEX, e Monocromática"},
    };
    for (const auto& c : casos) {
        std::istringstream s(c.arquivo);
        std::string nome = "nome";
        EXPECT_EQ(Msg([&] { w.ComandoCarregarImagem(s, nome, false, c.tipo); }), c.mensagem) << c.tipo;
        EXPECT_EQ(nome, "nome");
    }
}

// Deleting one image gives a record ending in CR with the cleaned-up name.
TEST(PplaWriter, DeleteOfAllImagesHasNoCR) {
    Ppla w;
    EXPECT_BYTES_EQ(w.ComandoApagarImagem("*"), STX + "qA");
    EXPECT_BYTES_EQ(w.ComandoApagarImagem("logo_1.bmp"), STX + "xAGLOGO1BMP\r");
}

// PPLA refuses both RFID calls with the method's name and its own.
TEST(PplaWriter, RfidIsNotImplemented) {
    Ppla w;
    EXPECT_EQ(Msg([&] { w.ComandoGravaRFIDASCII("A"); }),
              "Metodo: ComandoGravaRFIDASCII não implementada em: PPLA");
    EXPECT_EQ(Msg([&] { w.ComandoGravaRFIDHexaDecimal("0A"); }),
              "Metodo: ComandoGravaRFIDHexaDecimal não implementada em: PPLA");
}

} // namespace
