// The label component on USB printers: activation refuses a receipt printer or a fiscal device, takes
// a label printer's language from the identification list, and the job reaches the printer's node
// (or, for a serial adapter, its serial port) byte for byte.

#include "engine/VornETQ.h"

#include <gtest/gtest.h>

#include "tests/device/TransportSupport.h"
#include "tests/device/usb/BancadaUSB.h"
#include "tests/engine/ShowBytes.h"

using namespace transporte_teste;
using namespace usb_teste;

namespace {

// One small label, composed with the component's current model.
void UmaEtiqueta(TVornETQ& etq) {
    etq.IniciarEtiqueta();
    etq.ImprimirTexto(orNormal, "2", 1, 1, 10, 10, "ARROZ TIPO 1 5KG", 0, false);
    etq.ImprimirBarras(orNormal, barEAN13, 2, 2, 30, 10, "7891234567895", 15, becSIM);
    etq.FinalizarEtiqueta();
    etq.Imprimir();
}

// The job the component composes for `modelo`, written to a file.
std::string JobEsperado(TVornETQModelo modelo) {
    TempDir dir;
    TVornETQ etq;
    etq.SetModelo(modelo);
    etq.SetPorta("FILE:" + (dir / "job.prn"));
    UmaEtiqueta(etq);
    etq.Desativar();
    return ReadFile(dir / "job.prn");
}

} // namespace

TEST(VornETQUSB, LabelPrinterLanguageFromTheIdentificationListBecomesTheModel) {
    TempDir dir;
    WriteFile(dir / "VornUSBID.ini", "[Vendors]\n1234=Loja\n[1234]\n"
                                     "0001=Etiquetadora ZPL;2;3\n0002=Etiquetadora PPLA;2;1\n"
                                     "0003=Etiquetadora EPL;2;4\n0004=Etiquetadora sem linguagem;2\n");
    struct Caso {
        const char* pid;
        TVornETQModelo modelo; // the component starts with PPLB
    };
    const Caso casos[] = {{"0001", etqZPLII}, {"0002", etqPpla}, {"0003", etqEpl2}, {"0004", etqPplb}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pid);
        TBancadaUSB bus;
        bus.Adicionar({"1-1", "1234", c.pid, "Loja", "Printer", "usb/lp0"});
        TVornETQ etq;
        etq.Device().WinUSB().DeviceList().Database().SetFileName(dir / "VornUSBID.ini");
        etq.SetModelo(etqPplb);
        etq.SetPorta("USB:Loja, Etiquetadora");
        etq.Ativar();
        EXPECT_TRUE(etq.Ativo());
        EXPECT_EQ(etq.Modelo(), c.modelo);
        const std::string esperado = JobEsperado(c.modelo);
        UmaEtiqueta(etq);
        EXPECT_BYTES_EQ(bus.Ler("/dev/usb/lp0", esperado.size()), esperado);
        etq.Desativar();
    }
}

TEST(VornETQUSB, ReceiptPrinterAndFiscalDeviceAreRefused) {
    TBancadaUSB bus;
    bus.Adicionar({"1-1", "04b8", "0e03", "EPSON", "TM-T20", "usb/lp0"});  // receipt printer
    bus.Adicionar({"1-2", "0525", "a4a7", "Tanca", "TS-1000", "ttyACM0"}); // fiscal device
    bus.Adicionar({"1-3", "0a5f", "00d3", "Zebra", "GC420t", "usb/lp1"});  // label printer
    for (const char* porta : {"USB:Epson", "USB:tanca", "COM49"}) {
        SCOPED_TRACE(porta);
        TVornETQ etq;
        etq.Device().WinUSB().DeviceList().Database().SetFileName("");
        etq.SetModelo(etqZPLII);
        etq.SetPorta(porta);
        ExpectRuntimeError([&] { etq.Ativar(); }, std::string("Porta: ") + porta +
                                                      " não está conectada a uma Impressora de Etiquetas");
        EXPECT_FALSE(etq.Ativo());
        EXPECT_FALSE(etq.Device().Ativo());
        EXPECT_EQ(etq.Modelo(), etqZPLII);
    }
    TVornETQ etq;
    etq.Device().WinUSB().DeviceList().Database().SetFileName("");
    etq.SetModelo(etqZPLII);
    etq.SetPorta("USB:Zebra");
    etq.Ativar();
    EXPECT_EQ(etq.Modelo(), etqZPLII); // protocol 0: the chosen model stays
    EXPECT_TRUE(etq.Device().WinUSB().Active());
}

TEST(VornETQUSB, SerialAdapterIsDrivenAsItsSerialPort) {
    TBancadaUSB bus;
    bus.Adicionar({"1-1", "fff0", "6001", "", "USB Serial Port", "ttyUSB0"});
    // The serial transport's side of the adapter: a pty pair in a folder of its own (the fake bus's
    // node does not answer the serial line ioctls).
    TempDir dir;
    TParPty linha(dir / "ttyUSB0", dir / "impressora");
    TPontaRemota impressora(dir / "impressora");
    TVornETQ etq;
    etq.Device().Serial().SetPastaDispositivos(dir.path().string());
    etq.SetModelo(etqEpl2);
    etq.SetPorta("USB:USB Serial Port");
    etq.Ativar();
    EXPECT_EQ(etq.Porta(), "COM33");
    EXPECT_EQ(etq.Device().DeviceType(), dtSerial);
    const std::string esperado = JobEsperado(etqEpl2);
    UmaEtiqueta(etq);
    EXPECT_BYTES_EQ(impressora.Ler(esperado.size()), esperado);
    etq.Desativar();
}
