// Whole ZPL II jobs composed through the label component and delivered to a file port, compared byte
// for byte with what the printer must receive.

#include "engine/VornETQ.h"
#include "engine/writers/VornETQZplII.h"

#include "ImageFixtures.h"
#include "tests/engine/ShowBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each test gets a new temporary directory and a component set to ZPL II whose port is a file
// inside it, so the bytes sent can be read back after printing.
class ZplIIJob : public ::testing::Test {
protected:
    ZplIIJob() {
        // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable
        // array and not a string literal.
        char modelo[] = "/tmp/etiquetas-zpl-XXXXXX";
        dir = mkdtemp(modelo);
        etq.SetModelo(etqZPLII);
        etq.SetPorta((dir / "job.prn").string());
    }
    ~ZplIIJob() override {
        etq.Desativar();
        fs::remove_all(dir);
    }

    // The port file is read in binary so that every CR LF pair is compared exactly as written.
    std::string Recebido() const {
        std::ifstream f(dir / "job.prn", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    TVornETQ etq;
};

} // namespace

TEST_F(ZplIIJob, TheWriterServesTheZplModel) {
    ASSERT_NE(dynamic_cast<TVornETQZplII*>(&etq.ETQ()), nullptr);
    EXPECT_EQ(etq.ModeloStr(), "ZPLII");
    // 999 is also the limit at which ComandosFinalizarEtiqueta rejects 1000 copies.
    EXPECT_EQ(etq.ETQ().LimiteCopias(), 999);
}

TEST_F(ZplIIJob, WorkedExampleByteForByte) {
    etq.SetUnidade(etqDots);
    etq.IniciarEtiqueta();
    etq.ImprimirTexto(orNormal, "0", 30, 40, 20, 30, "ARROZ TIPO 1 5KG", 0, false);
    etq.ImprimirBarras(orNormal, barEAN13, 3, 2, 80, 30, "7891234567895", 100, becSIM);
    etq.ImprimirCaixa(10, 10, 500, 260, 3, 3, 0);
    // Printing with 2 copies closes the open label itself, which gives ^PQ2; vertical 20 and
    // horizontal 30 of the text come out as ^FO30,20, horizontal first.
    etq.Imprimir(2, 0);

    EXPECT_BYTES_EQ(Recebido(), "^XA\r\n"
                                "^MMT\r\n"
                                "^MCY\r\n"
                                "~SD10\r\n"
                                "^PON\r\n"
                                "^FO30,20^A0N,40,30^FDARROZ TIPO 1 5KG^FS\r\n"
                                "^FO30,80^BY2,,100^BEN,100,Y,N^FD7891234567895^FS\r\n"
                                "^FO10,10^GB500,260,3,B,0^FS^FS\r\n"
                                "^PQ2\r\n"
                                "^XZ\r\n"
                                "^MCY\r\n");
    // After the job has been sent, the command list is empty.
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}

TEST_F(ZplIIJob, TwoLabelsInMillimetresWithACodePage) {
    etq.SetUnidade(etqMilimetros);
    etq.SetPaginaDeCodigo(pce850);
    // The 1 mm margin is added to every horizontal position before conversion: a horizontal of 2
    // mm becomes 3 mm and prints at 24 dots, and the line's horizontal of 0 prints at 8.
    etq.SetMargemEsquerda(1);

    etq.IniciarEtiqueta();
    etq.ImprimirTexto(orNormal, "S", 10, 10, 8, 2, "AÇÚCAR 1KG", 0, false);
    etq.ImprimirBarras(orNormal, barCODE11, 2, 2, 13, 4, "12345", 10, becNAO);
    etq.FinalizarEtiqueta(1, 0);
    etq.IniciarEtiqueta();
    etq.ImprimirLinha(3, 0, 90, 1);
    // Multipliers are not converted: 100 and 55 print as given, while vertical 15 mm becomes 120
    // dots and horizontal 49 plus the margin becomes 400.
    etq.ImprimirTexto(orNormal, 16, 55, 100, 15, 49, "R$ 1.234,50", 0, false);
    etq.FinalizarEtiqueta(3, 0);
    etq.Imprimir(1, 0); // the 3 copies recorded for the last label stay

    // Each label repeats the whole opening, including ^CI13 for code page 850.
    const std::string abertura = "^XA\r\n^MMT\r\n^MCY\r\n~SD10\r\n^PON\r\n^CI13\r\n";
    EXPECT_BYTES_EQ(Recebido(),
                    abertura +                                              // label 1
                        "^FO24,64^ASN,10,10^FH\\^FDA\\80\\E9CAR 1KG^FS\r\n" // Ç and Ú in code page 850
                        "^FO40,104^BY2,,10^B1N,80,N,N^FD12345^FS\r\n"
                        "^PQ1\r\n^XZ\r\n" +
                        abertura + // label 2
                        "^FO8,24^GB719,8,8,B,0^FS\r\n"
                        "^FO400,120^AGN,100,55^FDR$ 1.234,50^FS\r\n"
                        "^PQ3\r\n^XZ\r\n"
                        "^MCY\r\n");
}

TEST_F(ZplIIJob, ImageUploadAndDeletionGoOutAtOnceAndFrameThemselvesOutsideALabel) {
    fixtures::Bmp bmp;
    bmp.width = 10;
    bmp.height = 2;
    bmp.storedRows = {std::string("\xAA\x80\xEE\xEE", 4), std::string("\xCC\xC0\xEE\xEE", 4)};
    std::istringstream imagem(fixtures::MakeBmp(bmp));

    etq.SetUnidade(etqDots);
    // Outside a label, deleting every image goes out at once in a frame of its own, so it comes
    // ahead of the label in the received bytes.
    etq.ApagarImagem("*");
    std::string nome = "logo.bmp";
    // The upload rewrites the name in place to upper case with the GRF extension, and is also sent
    // at once rather than queued.
    etq.CarregarImagem(imagem, nome, false, ".bmp");
    EXPECT_EQ(nome, "LOGO.GRF");

    etq.IniciarEtiqueta();
    etq.ImprimirImagem(2, 5, 6, "logo");
    const int entradas = etq.ListaCmd().Count();
    // The deletion goes straight to the port, which is why its ^IDR line comes before ^XA and the
    // list count stays the same.
    etq.ApagarImagem("logo"); // inside a label: no frame of its own
    EXPECT_EQ(etq.ListaCmd().Count(), entradas);
    etq.Imprimir(1, 0);

    // Uploads and deletions carry no CR LF; only the queued label lines are separated that way.
    EXPECT_BYTES_EQ(Recebido(), "^XA^IDR:*.*^FS^XZ"
                                "^IDR:LOGO.GRF^FS~DGR:LOGO.GRF,4,2,33005540"
                                "^IDR:LOGO.GRF^FS"
                                "^XA\r\n^MMT\r\n^MCY\r\n~SD10\r\n^PON\r\n"
                                "^FO6,5^XGR:LOGO.GRF,2,2^FS\r\n"
                                "^PQ1\r\n^XZ\r\n^MCY\r\n");
}
