// The same composed ZPL II label travels through the label component to the serial, spooler raw and
// hook transports, and arrives byte for byte. A refused job leaves component and device active with an
// empty command list; a failed activation leaves the device inactive.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/VornETQ.h"
#include "tests/device/TransportSupport.h"
#include "tests/engine/ShowBytes.h"

using namespace transporte_teste;

namespace {

// One label: text, an EAN-13 bar code and a box, two copies.
void ComporEtiqueta(TVornETQ& etq) {
    etq.SetModelo(etqZPLII);
    etq.SetUnidade(etqDots);
    etq.IniciarEtiqueta();
    etq.ImprimirTexto(orNormal, "0", 30, 40, 20, 30, "ARROZ TIPO 1 5KG", 0, false);
    etq.ImprimirBarras(orNormal, barEAN13, 3, 2, 80, 30, "7891234567895", 100, becSIM);
    etq.ImprimirCaixa(10, 10, 500, 260, 3, 3, 0);
}

const std::string kJob = "^XA\r\n"
                         "^MMT\r\n"
                         "^MCY\r\n"
                         "~SD10\r\n"
                         "^PON\r\n"
                         "^FO30,20^A0N,40,30^FDARROZ TIPO 1 5KG^FS\r\n"
                         "^FO30,80^BY2,,100^BEN,100,Y,N^FD7891234567895^FS\r\n"
                         "^FO10,10^GB500,260,3,B,0^FS^FS\r\n"
                         "^PQ2\r\n"
                         "^XZ\r\n"
                         "^MCY\r\n";

} // namespace

TEST(VornETQTransportes, SerialPortReceivesTheJob) {
    TempDir dir;
    TParPty par(dir / "ttyS0", dir / "outra");
    TPontaRemota outra(dir / "outra");
    TVornETQ etq;
    etq.Device().Serial().SetPastaDispositivos(dir.path().string());
    etq.SetPorta("COM1");
    etq.Device().SetParamsString("baud=115200");
    ComporEtiqueta(etq);
    etq.Imprimir(2, 0);
    EXPECT_BYTES_EQ(outra.Ler(kJob.size()), kJob);
    EXPECT_TRUE(etq.Ativo());
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}

TEST(VornETQTransportes, HookReceivesTheJob) {
    TVornETQ etq;
    std::string recebido;
    etq.Device().SetHookEnviaString([&](const std::string& cmd) { recebido += cmd; });
    etq.SetPorta("DLL");
    ComporEtiqueta(etq);
    etq.Imprimir(2, 0);
    EXPECT_BYTES_EQ(recebido, kJob);
}

TEST(VornETQTransportes, SpoolerQueueReceivesTheJobAndARefusedJobIsAnError) {
    const std::string saida = Env("VORN_CUPS_SAIDA_ETIQUETADORA");
    if (Env("CUPS_SERVER").empty() || saida.empty())
        GTEST_SKIP() << "needs the private CUPS server of scripts/com-cups-teste.sh";
    WriteFile(saida, "");
    TVornETQ etq;
    etq.SetPorta("RAW:Etiquetadora");
    ComporEtiqueta(etq);
    etq.Imprimir(2, 0);
    EXPECT_BYTES_EQ(EsperarArquivo(saida, kJob.size()), kJob);

    ASSERT_EQ(std::system("cupsreject Etiquetadora"), 0);
    ComporEtiqueta(etq);
    EXPECT_THROW(etq.Imprimir(2, 0), std::runtime_error);
    ASSERT_EQ(std::system("cupsaccept Etiquetadora"), 0);
    EXPECT_TRUE(etq.Ativo());
    EXPECT_TRUE(etq.Device().Ativo());
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
    EXPECT_EQ(ReadFile(saida), kJob); // nothing more arrived
    etq.Desativar();

    TVornETQ semFila;
    semFila.SetPorta("RAW:Nenhuma");
    EXPECT_THROW(
        {
            ComporEtiqueta(semFila);
            semFila.Imprimir(2, 0);
        },
        std::runtime_error);
    EXPECT_FALSE(semFila.Ativo());
    EXPECT_FALSE(semFila.Device().Ativo());
}
