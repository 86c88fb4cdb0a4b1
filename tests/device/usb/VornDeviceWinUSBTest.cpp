// The USB transport behind the device front: the port list, kind detection, activation, paced sends
// and reads, on a fake USB bus.

#include "device/VornDeviceWinUSB.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "device/VornDevice.h"
#include "tests/device/TransportSupport.h"
#include "tests/device/usb/BancadaUSB.h"

using namespace transporte_teste;
using namespace usb_teste;

namespace {

// The fake bus is loaded in SetUp, before the front first queries USB devices, and the device
// list's database is given an empty file name.
class USBFront : public ::testing::Test {
protected:
    void SetUp() override {
        BarramentoDaLoja(bus);
        dev.WinUSB().DeviceList().Database().SetFileName("");
    }
    TBancadaUSB bus;
    TVornDevice dev;
};

} // namespace

// AcharPortasUSB appends to the given list, keeping COM1, and adds each USB device on the bus,
// including the one without a printer node. The root hub and built-in serial port are left out,
// and the serial adapter's entry carries its COM name, COM33 for ttyUSB0, as in the serial
// mapping.
TEST_F(USBFront, PortListAppendsEveryDeviceFound) {
    TVornStringList portas;
    portas.Add("COM1");
    dev.AcharPortasUSB(portas);
    EXPECT_EQ(portas.Text(), "COM1\r\nUSB:Zebra, GC420t\r\nUSB:Elgin, L42\r\nUSB:Acme Label Printer\r\n"
                             "USB:USB Serial Port (COM33)\r\nUSB:Epson, TM-T20\r\n");
    // Every text offered opens its device through the front.
    for (int i = 1; i < portas.Count() - 1; ++i) {
        // Index 0 is COM1, which was in the list before the search, hence the loop's start at 1.
        dev.SetPorta(portas[i]);
        EXPECT_EQ(dev.DeviceType(), dtUSB);
        dev.Ativar();
        EXPECT_TRUE(dev.Ativo()) << portas[i];
        dev.Desativar();
    }
}

// The text after "USB:" matches a device by prefix, without regard to case, and "USB:" alone takes
// the first device. The protocol is reset to 0 in every case unless detection sets another value.
// The caller's kind stays when no USB device matches, as for Datamax, COM1 and TCP. The adapter,
// reached by name, COM33 or tty path, gives htUnknown, and a port given by name is rewritten to
// its COM name, which then deduces dtSerial.
TEST_F(USBFront, DetectionGivesKindProtocolAndHandsAdaptersToTheSerialPort) {
    struct Caso {
        const char* porta;
        TVornUSBHardwareType tipo; // the caller's value is htLabelPrinter
        int protocolo;
        const char* portaDepois;
    };
    const Caso casos[] = {
        {"USB:Zebra, GC420t", htLabelPrinter, 0, "USB:Zebra, GC420t"},
        {"usb:elgin", htLabelPrinter, 0, "usb:elgin"},
        {"USB:", htLabelPrinter, 0, "USB:"}, // the first device
        {"USB:Epson", htPOSPrinter, 1, "USB:Epson"},
        {"USB:Acme", htUnknown, 0, "USB:Acme"},
        {"USB:USB Serial Port (COM3)", htUnknown, 0, "COM33"}, // the adapter's serial port now
        {"COM33", htUnknown, 0, "COM33"},
        {"/dev/ttyUSB0", htUnknown, 0, "/dev/ttyUSB0"},
        {"USB:Datamax", htLabelPrinter, 0, "USB:Datamax"}, // not found: unchanged
        {"COM1", htLabelPrinter, 0, "COM1"},
        {"TCP:127.0.0.1:9100", htLabelPrinter, 0, "TCP:127.0.0.1:9100"}, // not asked at all
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porta);
        dev.SetPorta(c.porta);
        TVornUSBHardwareType tipo = htLabelPrinter;
        int protocolo = 99;
        dev.DetectarTipoEProtocoloDispositivoUSB(tipo, protocolo);
        EXPECT_EQ(tipo, c.tipo);
        EXPECT_EQ(protocolo, c.protocolo);
        EXPECT_EQ(dev.Porta(), c.portaDepois);
    }
    EXPECT_EQ(dev.DeduzirTipoPorta("COM33"), dtSerial);
}

// A USB name matching no device makes Ativar throw. The connect attempt, with the front's 3000 ms
// time-out, and then the error are logged first. The device stays inactive and later sends fail.
TEST_F(USBFront, ActivationFailureIsLoggedAndLeavesTheDeviceInactive) {
    TempDir dir;
    dev.SetArqLOG(dir / "dev.log");
    dev.SetPorta("USB:Datamax");
    ExpectRuntimeError([&] { dev.Ativar(); }, "Erro, dispositivo [USB:Datamax] não encontrado");
    EXPECT_FALSE(dev.Ativo());
    const std::string log = ReadFile(dir / "dev.log");
    EXPECT_NE(log.find("TVornDeviceWinUSB.Conectar(USB:Datamax, 3000)"), std::string::npos) << log;
    EXPECT_NE(log.find("std::runtime_error: Erro, dispositivo [USB:Datamax] não encontrado"),
              std::string::npos)
        << log;
    ExpectRuntimeError([&] { dev.EnviaString("x"); }, "Dispositivo USB não está aberto");
}

// The log shows the piece size and a 60 ms sleep three times for a 2500-byte job, so the send
// lasts at least three pauses. The printer end is read on another thread while EnviaString runs on
// this one.
TEST_F(USBFront, PacedJobInPiecesWithPauses) {
    TempDir dir;
    dev.SetArqLOG(dir / "dev.log");
    dev.SetPorta("USB:Zebra");
    dev.SetSendBytesCount(1000);
    dev.SetSendBytesInterval(60);
    dev.Ativar();
    const std::string job = JobDeTeste(2500);
    std::string recebido;
    std::thread leitor([&] { recebido = bus.Ler("/dev/usb/lp0", job.size()); });
    const auto t0 = std::chrono::steady_clock::now();
    dev.EnviaString(job);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    leitor.join();
    EXPECT_TRUE(recebido == job);
    EXPECT_GE(ms, 170); // three pieces, a pause after each
    const std::string log = ReadFile(dir / "dev.log");
    EXPECT_EQ(Ocorrencias(log, "  BytesToSend:1000\r\n"), 3u);
    EXPECT_EQ(Ocorrencias(log, "  Sleep(60)\r\n"), 3u);
    dev.Desativar();
    // Desativar also closes the USB transport behind the front.
    EXPECT_FALSE(dev.WinUSB().Active());
}

// LeString takes a time-out, a count and a terminator. It reads up to the terminator and drops it,
// reads a fixed count, or with neither returns what is waiting.
TEST_F(USBFront, ReadsThroughTheFront) {
    dev.SetPorta("USB:Elgin");
    dev.Ativar();
    EXPECT_EQ(dev.Device().GetTimeOutMilissegundos(), 3000); // the front's time-out reached the device
    bus.Escrever("/dev/usb/lp1", "PRONTA\rAB");
    EXPECT_EQ(dev.LeString(500, 0, "\r"), "PRONTA");
    EXPECT_EQ(dev.LeString(500, 1), "A");
    EXPECT_EQ(dev.LeString(500), "B");
    bus.Escrever("/dev/usb/lp1", "lixo");
    // The pause lets the written bytes reach the program's end before Limpar discards them, so the
    // last read finds nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dev.Limpar();
    EXPECT_EQ(dev.LeString(100), "");
}
