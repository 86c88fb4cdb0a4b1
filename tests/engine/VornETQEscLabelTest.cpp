/*
 * Checks the EscLabel writer as the component creates it for its model, switched to dots. Tests
 * compare the commands it returns with fixed strings, or compare the messages Msg takes from what
 * it throws. Colours set through the component's DefinirCor show up in the writer's commands, so
 * the two share that state. Image uploads cover a PNG stored as it is and other formats converted.
 */
#include "engine/writers/VornETQEscLabel.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/VornETQ.h"
#include "tests/engine/ImageFixtures.h"
#include "tests/engine/ShowBytes.h"
#include "tests/support/Mensagens.h"

namespace {

// The writer as the component creates it for the model, in dots.
class EscLabel : public ::testing::Test {
protected:
    // dynamic_cast gives null if ETQ() is not an EscLabel writer. The first test asserts it is not
    // null, and the later tests dereference it directly.
    EscLabel() {
        etq.SetModelo(etqEscLabel);
        w = dynamic_cast<TVornETQEscLabel*>(&etq.ETQ());
        w->SetUnidade(etqDots);
    }
    TVornETQ etq;
    TVornETQEscLabel* w = nullptr;
};

// The default colour is black fully opaque (alpha 255), drawn over white with alpha 0.
const std::string kCorPadrao = "^F(C0,0,0,255,D,255,255,255,0,D";

// The copies limit is checked at its edge: 99999999 passes and 100000000 throws.
TEST_F(EscLabel, CreatedWithItsNameAndCopiesLimit) {
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(etq.ModeloStr(), "EscLabel");
    EXPECT_EQ(w->ComandoCopias(99999999), "^PQ99999999");
    EXPECT_EQ(Msg([&] { w->ComandoCopias(100000000); }), "NumCopias deve ser de 1 a 99999999");
}

// By default the detection mode is gap (W), and the 203 dpi resolution is written as 200 three
// times, once each for R, P and Z.
TEST_F(EscLabel, LabelOpeningWithDefaults) {
    EXPECT_BYTES_EQ(w->ComandosIniciarEtiqueta(), "^XA\r\n^S(CLM,D,W\r\n^MMT\r\n^MCY\r\n^S(CLR,R,200\r\n"
                                                  "^S(CLR,P,200\r\n^S(CLR,Z,200\r\n^PON");
}

// Speed 0 sends nothing, just like -1. The 1 to 14 range is only enforced when the label is
// opened.
TEST_F(EscLabel, ResolutionDetectionAndSpeed) {
    const std::pair<TVornETQDPI, std::string> dpis[] = {{dpi203, "200"}, {dpi300, "300"}, {dpi600, "600"}};
    for (const auto& [dpi, valor] : dpis) {
        w->SetDPI(dpi);
        EXPECT_BYTES_EQ(w->ComandoResolucao(),
                        "^S(CLR,R," + valor + "\r\n^S(CLR,P," + valor + "\r\n^S(CLR,Z," + valor);
    }
    const std::pair<TVornETQDeteccaoEtiqueta, std::string> deteccoes[] = {
        {mdeNone, "^S(CLM,D,N"}, {mdeGap, "^S(CLM,D,W"}, {mdeBlackMark, "^S(CLM,D,M"}};
    for (const auto& [d, esperado] : deteccoes) {
        w->SetDeteccaoEtiqueta(d);
        EXPECT_EQ(w->ComandoDeteccao(), esperado);
    }
    const std::pair<int32_t, std::string> velocidades[] = {
        {-1, ""}, {0, ""}, {1, "^S(CMP,S,1"}, {14, "^S(CMP,S,14"}};
    for (const auto& [v, esperado] : velocidades) {
        w->SetVelocidade(v);
        EXPECT_EQ(w->ComandoVelocidade(), esperado) << v;
    }
    w->SetVelocidade(15);
    EXPECT_EQ(Msg([&] { w->ComandosIniciarEtiqueta(); }), "Velocidade deve ser de 1 a 14");
}

// Every temperature, a negative one included, produces no command and no ~SD in the label opening.
TEST_F(EscLabel, TemperatureIsNeitherSentNorChecked) {
    for (int32_t t : {0, 10, 31, -5}) {
        w->SetTemperatura(t);
        EXPECT_EQ(w->ComandoTemperatura(), "");
        EXPECT_EQ(w->ComandosIniciarEtiqueta().find("~SD"), std::string::npos);
    }
}

// The dimensions command sits between ^MMT and ^MCY. In millimetres these numbers are 8 dots per
// mm: 50 gives 400, 30 gives 240, 3 gives 24 and 1 gives 8.
TEST_F(EscLabel, DimensionsOnlyWhenSetAndInDots) {
    EXPECT_EQ(w->ComandoDimensoes(), "");
    w->Dimensoes().SetLargura(400);
    EXPECT_EQ(w->ComandoDimensoes(), "^S(CLS,P,400");
    EXPECT_BYTES_EQ(w->ComandosIniciarEtiqueta(), "^XA\r\n^S(CLM,D,W\r\n^MMT\r\n^S(CLS,P,400\r\n^MCY\r\n"
                                                  "^S(CLR,R,200\r\n^S(CLR,P,200\r\n^S(CLR,Z,200\r\n^PON");
    w->SetUnidade(etqMilimetros);
    w->Dimensoes().SetLargura(50);
    w->Dimensoes().SetAltura(30);
    w->Dimensoes().SetEspacoEntreEtiquetas(3);
    w->Dimensoes().SetEspacoEsquerda(0); // not above 0: left out
    EXPECT_BYTES_EQ(w->ComandoDimensoes(), "^S(CLS,P,400\r\n^S(CLS,L,240\r\n^S(CLS,C,24");
    w->Dimensoes().SetEspacoEsquerda(1);
    EXPECT_BYTES_EQ(w->ComandoDimensoes(), "^S(CLS,P,400\r\n^S(CLS,L,240\r\n^S(CLS,C,24\r\n^S(CLS,G,8");
}

// Code pages 850, 852 and 860 all send the same ^CI13.
TEST_F(EscLabel, CodePagesWith1250AsItsOwn) {
    const std::pair<TVornETQPaginaCodigo, std::string> paginas[] = {
        {pceNone, ""},     {pce437, "^CI0"},   {pce850, "^CI13"}, {pce852, "^CI13"},
        {pce860, "^CI13"}, {pce1250, "^CI31"}, {pce1252, "^CI27"}};
    for (const auto& [p, esperado] : paginas) {
        w->SetPaginaDeCodigo(p);
        EXPECT_EQ(w->ComandoPaginaDeCodigo(), esperado) << EnumName(p);
    }
}

// The values 0x0000FF with alpha 128 come out as 255,0,0,128, so the lowest byte is red.
TEST_F(EscLabel, EveryDrawnElementCarriesTheCurrentColours) {
    EXPECT_EQ(w->ComandoCor(), kCorPadrao);
    etq.DefinirCor(0x0000FF, 128, 0xFFFFFF, 0); // pure red, half opaque
    const std::string cor = "^F(C255,0,0,128,D,255,255,255,0,D";
    EXPECT_EQ(w->ComandoCor(), cor);
    // After the font and reverse commands in a text, after the position everywhere else.
    EXPECT_EQ(w->ComandoImprimirTexto(orNormal, "0", 30, 40, 20, 30, "A", 0, true),
              "^FO30,20^A0N,40,30^FR" + cor + "^FDA^FS");
    EXPECT_EQ(w->ComandoImprimirBarras(orNormal, "E", 3, 2, 80, 30, "789", 100, becSIM),
              "^FO30,80" + cor + "^BY2,,100^BEN,100,Y,N^FD789^FS");
    EXPECT_EQ(w->ComandoImprimirQRCode(1, 2, "x", 3, 0, 2), "^FO2,1" + cor + "^BQN,2,3,^FDLA,x^FS");
    EXPECT_EQ(w->ComandoImprimirLinha(1, 2, 400, 3), "^FO2,1" + cor + "^GB400,3,3,B,0^FS");
    EXPECT_EQ(w->ComandoImprimirCaixa(1, 2, 50, 60, 3, 4, 2), "^FO2,1" + cor + "^GB50,60,4,B,2^FS^FS");
    // An image prints in its own colours.
    EXPECT_EQ(w->ComandoImprimirImagem(1, 1, 2, "logo"), "^FO2,1^XGR:LOGO.GRF,1,1^FS");
    // The eight-argument form takes each component directly, for the foreground and then the
    // background.
    etq.DefinirCor(10, 20, 30, 40, 50, 60, 70, 80);
    EXPECT_EQ(w->ComandoCor(), "^F(C10,20,30,40,D,50,60,70,80,D");
}

// The output is the same whether or not memory clearing is set: the stored file is always deleted
// first. The name keeps its extension, upper-cased as "LOGOLOJA.PNG".
TEST_F(EscLabel, ColourPngIsStoredAsItIsOnVolatileMemory) {
    const std::string png = fixtures::MakePng(16, 16, 8, 6); // 8-bit RGBA
    for (bool limpar : {true, false}) {
        w->SetLimparMemoria(limpar);
        std::istringstream s(png);
        std::string nome = "Logo_Loja.png";
        EXPECT_BYTES_EQ(w->ComandoCarregarImagem(s, nome, false, ".png"),
                        "^IDR:LOGOLOJA.PNG^FS~DYR:LOGOLOJA.PNG,B,P," + std::to_string(png.size()) + ",0," +
                            png);
        EXPECT_EQ(nome, "LOGOLOJA.PNG");
    }
    std::istringstream naoPng(fixtures::MakePcx(1, 1));
    std::string nome = "marca";
    EXPECT_EQ(Msg([&] { w->ComandoCarregarImagem(naoPng, nome, false, ".png"); }), "Imagem não é PNG");
}

// A PCX with an empty type is stored with format X, and its name is cut to "ETIQUETA.PCX". A BMP
// is converted to GRF: one row of 8 black pixels gives 1 byte per row, 1 byte in total, and the
// hex data FF.
TEST_F(EscLabel, OtherImagesGoTheZplIIWay) {
    const std::string pcx = fixtures::MakePcx(1, 1);
    std::istringstream s(pcx);
    std::string nome = "etiqueta1.pcx";
    EXPECT_BYTES_EQ(w->ComandoCarregarImagem(s, nome, false, ""),
                    "^IDR:ETIQUETA.PCX^FS~DYR:ETIQUETA.PCX,B,X," + std::to_string(pcx.size()) + ",0," + pcx);
    EXPECT_EQ(nome, "ETIQUETA.PCX");

    fixtures::Bmp bmp; // 8 x 1, all black
    std::istringstream b(fixtures::MakeBmp(bmp));
    nome = "marca";
    EXPECT_BYTES_EQ(w->ComandoCarregarImagem(b, nome, false, ".bmp"),
                    "^IDR:MARCA.GRF^FS~DGR:MARCA.GRF,1,1,FF");
    EXPECT_EQ(nome, "MARCA.GRF");
}

// Calling the component's RFID methods adds no entry to its command list.
TEST_F(EscLabel, RfidWritesAddNothing) {
    EXPECT_EQ(w->ComandoGravaRFIDASCII("ABC"), "");
    EXPECT_EQ(w->ComandoGravaRFIDHexaDecimal("0A0B"), "");
    etq.ComandoGravaRFIDASCII("ABC");
    etq.ComandoGravaRFIDHexaDecimal("0A0B");
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}

} // namespace
