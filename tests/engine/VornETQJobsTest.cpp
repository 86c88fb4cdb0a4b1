// Whole jobs of each printer language, composed by the component and written by the file transport,
// compared byte for byte.

#include "engine/VornETQ.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/engine/ImageFixtures.h"
#include "tests/engine/ShowBytes.h"

namespace fs = std::filesystem;

namespace {

// The start-of-text control byte (0x02) that opens every PPLA setting command in the expected jobs
// below.
const std::string STX = "\x02";

// Each capture goes to a new file of a private folder, which the file transport creates.
class Jobs : public ::testing::Test {
protected:
    // The folder name joins the run's random seed and the test's name, so two tests or two runs
    // never share captures; removing it first clears anything a crashed run left behind.
    Jobs() {
        pasta = fs::temp_directory_path() /
                ("vorn-jobs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(pasta);
        fs::create_directories(pasta);
    }
    // Every capture file goes away with the folder when the test ends.
    ~Jobs() override { fs::remove_all(pasta); }

    // Runs acoes (which ends with Imprimir, CarregarImagem or ApagarImagem) with the port on a new
    // file and returns the bytes the printer got.
    std::string Capturar(TVornETQ& etq, const std::function<void()>& acoes) {
        // The counter gives each capture its own file, so a capture never reads bytes that an
        // earlier one wrote.
        const fs::path arquivo = pasta / ("job" + std::to_string(++n) + ".prn");
        // Deactivating first closes whatever port was open. The next activation inside acoes
        // (Imprimir and the image calls activate the component) then opens the new file port.
        etq.Desativar();
        etq.SetPorta("FILE:" + arquivo.string());
        acoes();
        // Closing the port here, before reading, means the file holds the whole job; a component
        // that was never activated leaves no file behind.
        etq.Desativar();
        std::ifstream f(arquivo, std::ios::binary);
        // The file is read in binary so CR and LF bytes arrive unchanged; a missing file yields an
        // empty string.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // The worked example of a gondola label: a text, an EAN-13 bar code and a box, two copies.
    void Exemplo(TVornETQ& etq, int32_t v1, int32_t h1, int32_t v2, int32_t h2, int32_t altura,
                 int32_t caixa) {
        // Worked numbers for PPLA in millimetres: v1=5, h1=3 become the coordinates "00500030",
        // and altura=12 becomes the bar height "120". The caixa offset is used for both corners of
        // the 500 by 260 box.
        etq.IniciarEtiqueta();
        etq.ImprimirTexto(orNormal, "2", 1, 1, v1, h1, "ARROZ TIPO 1 5KG", 0, false);
        etq.ImprimirBarras(orNormal, barEAN13, 3, 2, v2, h2, "7891234567895", altura, becSIM);
        etq.ImprimirCaixa(caixa, caixa, 500, 260, 3, 3, 0);
        etq.Imprimir(2, 0);
    }

    fs::path pasta;
    int n = 0;
};

// Defaults give the temperature line H10 and the memory clearing: a Q before the label and the
// last STX Q after it. Two copies give Q0002, and an advance of 0 plus 220 gives f220. Each record
// ends with a lone CR.
TEST_F(Jobs, PplaExampleWithLoneCRsAndSTX) {
    TVornETQ etq;
    etq.SetModelo(etqPpla);
    etq.SetUnidade(etqMilimetros);
    const std::string job = Capturar(etq, [&] { Exemplo(etq, 5, 3, 10, 3, 12, 1); });
    EXPECT_BYTES_EQ(job, STX + "L\r" + STX + "V0\r" + STX + "m\r" + STX + "Q\r" + "H10\r" + "D11\r" +
                             "121100000500030ARROZ TIPO 1 5KG\r" + "1F32120010000307891234567895\r" +
                             "1X1100000100010B500260003003\r" + "Q0002\r" + "E\r" + STX + "f220\r" + STX +
                             "Q\r");
}

// EPL2 puts horizontal before vertical ("A30,20"). The box's end corner is its start plus its
// size: 10+500=510 and 10+260=270.
TEST_F(Jobs, Epl2ExampleWithLF) {
    TVornETQ etq;
    etq.SetModelo(etqEpl2);
    etq.SetUnidade(etqDots);
    const std::string job = Capturar(etq, [&] { Exemplo(etq, 20, 30, 80, 30, 100, 10); });
    EXPECT_BYTES_EQ(job, "R0,0\nO\nN\nD10\nZB\n"
                         "A30,20,0,2,1,1,N,\"ARROZ TIPO 1 5KG\"\n"
                         "B30,80,0,E30,2,3,100,B,\"7891234567895\"\n"
                         "X10,10,3,510,270\n"
                         "P2\nN\n");
}

// With no colour set, each element carries the default colour: black fully opaque in front, white
// with opacity 0 behind. The ^MCY after ^XZ is the memory-clearing text, which ends the job only
// once.
TEST_F(Jobs, EscLabelExampleWithCRLFAndAColourInEveryElement) {
    TVornETQ etq;
    etq.SetModelo(etqEscLabel);
    etq.SetUnidade(etqDots);
    const std::string job = Capturar(etq, [&] {
        etq.IniciarEtiqueta();
        etq.ImprimirTexto(orNormal, "0", 30, 40, 20, 30, "ARROZ TIPO 1 5KG", 0, false);
        etq.ImprimirBarras(orNormal, barEAN13, 3, 2, 80, 30, "7891234567895", 100, becSIM);
        etq.ImprimirCaixa(10, 10, 500, 260, 3, 3, 0);
        etq.Imprimir(2, 0);
    });
    // The colour field that each element of the first job repeats.
    const std::string cor = "^F(C0,0,0,255,D,255,255,255,0,D";
    EXPECT_BYTES_EQ(job,
                    "^XA\r\n^S(CLM,D,W\r\n^MMT\r\n^MCY\r\n^S(CLR,R,200\r\n^S(CLR,P,200\r\n^S(CLR,Z,200\r\n"
                    "^PON\r\n"
                    "^FO30,20^A0N,40,30" +
                        cor +
                        "^FDARROZ TIPO 1 5KG^FS\r\n"
                        "^FO30,80" +
                        cor +
                        "^BY2,,100^BEN,100,Y,N^FD7891234567895^FS\r\n"
                        "^FO10,10" +
                        cor +
                        "^GB500,260,3,B,0^FS^FS\r\n"
                        "^PQ2\r\n^XZ\r\n^MCY\r\n");

    // A colour holds for every later element, across labels, until it is changed; RFID adds nothing.
    etq.DefinirCor(0x0000FF, 128, 0xFFFFFF, 0);
    // Two labels in one job: the first ends with FinalizarEtiqueta, the second with Imprimir. The
    // RFID calls in between leave no bytes.
    const std::string job2 = Capturar(etq, [&] {
        etq.IniciarEtiqueta();
        etq.ComandoGravaRFIDASCII("ABC");
        etq.ImprimirLinha(0, 0, 100, 2);
        etq.FinalizarEtiqueta(1, 0);
        etq.IniciarEtiqueta();
        etq.ComandoGravaRFIDHexaDecimal("0A");
        etq.ImprimirLinha(0, 0, 100, 2);
        etq.Imprimir(1, 0);
    });
    const std::string abertura = "^XA\r\n^S(CLM,D,W\r\n^MMT\r\n^MCY\r\n^S(CLR,R,200\r\n^S(CLR,P,200\r\n"
                                 "^S(CLR,Z,200\r\n^PON\r\n";
    // DefinirCor takes the low byte as red, so 0x0000FF is written as 255,0,0, with opacity 128. A
    // line is drawn as a box whose thickness is its height.
    const std::string linha = "^FO0,0^F(C255,0,0,128,D,255,255,255,0,D^GB100,2,2,B,0^FS\r\n";
    EXPECT_BYTES_EQ(job2,
                    abertura + linha + "^PQ1\r\n^XZ\r\n" + abertura + linha + "^PQ1\r\n^XZ\r\n^MCY\r\n");
}

// Both models run the same mixed job with the same settings, so any setting that PPLB handled on
// its own would show up as a byte difference.
TEST_F(Jobs, PplbJobEqualsTheEpl2Job) {
    std::string jobs[2];
    const TVornETQModelo modelos[2] = {etqEpl2, etqPplb};
    for (int i = 0; i < 2; ++i) {
        TVornETQ etq;
        etq.SetModelo(modelos[i]);
        etq.SetUnidade(etqMilimetros);
        etq.SetPaginaDeCodigo(pce850);
        etq.SetVelocidade(3);
        etq.SetBackFeed(bfOn);
        // PPLB is served by the EPL2 writer, which is why both report the same name.
        EXPECT_EQ(etq.ModeloStr(), "EPL2");
        jobs[i] = Capturar(etq, [&] {
            etq.IniciarEtiqueta();
            // Worked numbers: 3 mm horizontal and 2 mm vertical at 8 dots per millimetre give the
            // "A24,16" expected below. The reverse flag gives its "R".
            etq.ImprimirTexto(orNormal, 5, 1, 1, 2, 3, "Pão de Açúcar", 0, true);
            etq.ImprimirQRCode(10, 3, "https://loja/1", 4, 1, 2);
            etq.ImprimirLinha(20, 0, 50, 1);
            etq.FinalizarEtiqueta(3, 0);
            etq.IniciarEtiqueta();
            etq.ImprimirBarras(or90, barCODE128, 2, 1, 5, 5, "ABC-1", 10, becNAO);
            etq.Imprimir(1, 0);
        });
    }
    EXPECT_FALSE(jobs[0].empty());
    EXPECT_BYTES_EQ(jobs[1], jobs[0]);
    // Font 5 prints capitals only; the text went through code page 850 (ã is 0xC6, ç 0x87, ú 0xA3).
    EXPECT_NE(jobs[0].find("A24,16,0,5,1,1,R,\"P\xC6O DE A\x87\xA3"
                           "CAR\"\n"),
              std::string::npos)
        << ShowBytes(jobs[0]);
}

// Memory clearing and temperature are switched off, so the expected jobs hold only the label
// records and the reverse switches. A5 turns reversed printing on and A1 turns it off.
TEST_F(Jobs, PplaReverseModeIsRememberedAcrossLabelsAndJobs) {
    TVornETQ etq;
    etq.SetModelo(etqPpla);
    etq.SetLimparMemoria(false);
    etq.SetTemperatura(0);
    const auto texto = [&](bool reverso) { etq.ImprimirTexto(orNormal, "2", 1, 1, 0, 0, "X", 0, reverso); };
    const std::string abertura = STX + "L\r" + STX + "V0\r" + STX + "m\r" + "D11\r";
    const std::string fecho = "Q0001\rE\r" + STX + "f220\r";
    const std::string campo = "121100000000000X\r";

    const std::string job1 = Capturar(etq, [&] {
        etq.IniciarEtiqueta();
        texto(true);
        etq.FinalizarEtiqueta(1, 0);
        etq.IniciarEtiqueta();
        texto(true);
        etq.Imprimir(1, 0);
    });
    // A5 appears only before the first text; the second label's text is already reversed.
    EXPECT_BYTES_EQ(job1, abertura + "A5\r" + campo + fecho + abertura + campo + fecho);

    const std::string job2 = Capturar(etq, [&] {
        etq.IniciarEtiqueta();
        texto(true);
        texto(false);
        etq.Imprimir(1, 0);
    });
    // The writer still remembers reversed mode from job1, so the reversed text needs no switch and
    // the normal text needs A1.
    EXPECT_BYTES_EQ(job2, abertura + campo + "A1\r" + campo + fecho);

    // A model change brings a new writer, which starts in normal mode.
    etq.SetModelo(etqEpl2);
    // Changing to EPL2 and back to PPLA builds a fresh PPLA writer, not the one that remembered
    // A1.
    etq.SetModelo(etqPpla);
    const std::string job3 = Capturar(etq, [&] {
        etq.IniciarEtiqueta();
        texto(true);
        etq.Imprimir(1, 0);
    });
    EXPECT_NE(job3.find("A5\r" + campo), std::string::npos) << ShowBytes(job3);
}

// A 20-pixel by 2-row monochrome bitmap, uploaded unflipped and then deleted, for both PPLA and
// EPL2.
TEST_F(Jobs, ImageUploadAndDeleteAreSentAsTheWriterBuiltThem) {
    fixtures::Bmp bmp;
    bmp.width = 20;
    bmp.height = 2;
    bmp.storedRows = {std::string("\x00\x00\x00\x00", 4), std::string("\xFF\x00\xA0\x00", 4)};
    std::istringstream imagem(fixtures::MakeBmp(bmp));

    TVornETQ etq;
    etq.SetModelo(etqPpla);
    std::string nome = "logo_1";
    EXPECT_BYTES_EQ(Capturar(etq, [&] { etq.CarregarImagem(imagem, nome, false, ".bmp"); }),
                    STX + "IAFLOGO1\r8003FFFFF0\r800300FF50\rFFFF\r");
    // The writer hands back the stored name in capitals with the underscore removed, so "logo_1"
    // becomes "LOGO1".
    EXPECT_EQ(nome, "LOGO1");
    EXPECT_BYTES_EQ(Capturar(etq, [&] { etq.ApagarImagem("*"); }), STX + "qA");

    // The EPL2 upload keeps its LF-ended lines and the PCX bytes untouched.
    const std::string pcx = fixtures::MakePcx(1, 1);
    std::istringstream arquivoPcx(pcx);
    // The model can change only while the component is inactive.
    etq.Desativar();
    etq.SetModelo(etqEpl2);
    nome = "logo_1";
    // EPL2 deletes the name twice and then stores it with GM, giving the byte count of the PCX
    // data followed by the data itself.
    EXPECT_BYTES_EQ(Capturar(etq, [&] { etq.CarregarImagem(arquivoPcx, nome, false, ".pcx"); }),
                    "GK\"LOGO1\"\nGK\"LOGO1\"\nGM\"LOGO1\"" + std::to_string(pcx.size()) + "\n" + pcx);
    // Deleting one image gives the same two GK lines that open the upload.
    EXPECT_BYTES_EQ(Capturar(etq, [&] { etq.ApagarImagem("logo_1"); }), "GK\"LOGO1\"\nGK\"LOGO1\"\n");
}

} // namespace
