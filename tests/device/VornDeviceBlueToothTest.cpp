// The Bluetooth transport behind the device front, with a stand-in for the system's Bluetooth service
// whose links are socket pairs; and the BlueZ layer itself on a machine without Bluetooth.

#include "device/VornDeviceBlueTooth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "BluetoothFalso.h"
#include "TransportSupport.h"
#include "device/VornBlueZ.h"
#include "device/VornDevice.h"

using namespace bluetooth_teste;
using namespace transporte_teste;
using ::testing::HasSubstr;
using Relogio = std::chrono::steady_clock;

namespace {

// Whole milliseconds since t0, truncated.
long long MsDesde(Relogio::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - t0).count();
}

// Each test gets a fresh fake state and a device whose Bluetooth transport uses the fake manager;
// e is declared before dev, so dev and the manager holding a reference to e are destroyed first.
class BlueTooth : public ::testing::Test {
protected:
    void SetUp() override {
        e.pareados = {{"Fone JBL", "00:00:00:00:00:01", 0x240404},      // audio
                      {"IMPRESSORA-01", "00:00:00:00:00:02", 0x040680}, // imaging, printer
                      {"Etiq 2", "00:00:00:00:00:03", 0x000600},
                      {"impressora-02", "00:00:00:00:00:04", 0x040680}};
        dev.BlueTooth().SetManager(std::make_unique<TManagerFalso>(e));
    }
    TEstadoFalso e;
    TVornDevice dev;
};

} // namespace

TEST_F(BlueTooth, PortListOffersPrintersOrEveryPairedDevice) {
    TVornStringList portas;
    dev.AcharPortasBlueTooth(portas);
    // Only printer-class devices are offered, so Fone JBL is left out; the others keep their
    // pairing order, each as "BTH:" plus its name on a CRLF-ended line.
    EXPECT_EQ(portas.Text(), "BTH:IMPRESSORA-01\r\nBTH:Etiq 2\r\nBTH:impressora-02\r\n");
    EXPECT_TRUE(e.ligado); // the adapter was switched on
    portas.Clear();
    dev.AcharPortasBlueTooth(portas, true);
    EXPECT_EQ(portas.Count(), 4);
    // The second listing found the adapter already on and did not switch it on again.
    EXPECT_EQ(e.ligacoes, 1);

    // The class codes are checked in both directions; on failure the code is shown in hex.
    for (auto [cod, impressora] : {std::pair{0x600u, true}, {0x680u, true}, {0x400u, false}, {0x200u, false}})
        EXPECT_EQ(TVornDeviceBlueTooth::IsPrinterDevice({"x", "", cod}), impressora) << std::hex << cod;
}

TEST_F(BlueTooth, PortNameIsAPrefixOfThePairedName) {
    // The port name matches a paired name by case-insensitive prefix; "bth:" and surrounding
    // spaces are accepted, and an empty name after BTH: matches the first paired device, Fone JBL.
    for (auto [porta, nome] : {std::pair{"BTH:Impressora", "IMPRESSORA-01"},
                               {"bth: impressora-02 ", "impressora-02"},
                               {"BTH:", "Fone JBL"}}) {
        SCOPED_TRACE(porta);
        dev.SetPorta(porta);
        EXPECT_EQ(dev.DeviceType(), dtBlueTooth);
        dev.Ativar();
        ASSERT_NE(dev.BlueTooth().Dispositivo(), nullptr);
        EXPECT_EQ(dev.BlueTooth().Dispositivo()->Name, nome);
        dev.Desativar();
        EXPECT_EQ(dev.BlueTooth().Socket(), nullptr);
    }
    // Every link asked for this UUID without a secure connection.
    EXPECT_EQ(e.uuid, "00001101-0000-1000-8000-00805F9B34FB"); // serial port profile
    EXPECT_FALSE(e.seguro);
}

TEST_F(BlueTooth, ActivationFailures) {
    TempDir dir;
    dev.SetArqLOG(dir / "dev.log");
    dev.SetPorta("BTH:Argox");
    ExpectRuntimeError([&] { dev.Ativar(); }, "Dispositivo [BTH:Argox] não encontrado ou não pareado");
    EXPECT_FALSE(dev.Ativo());
    // The failure is also written to the log, with the exception type before the message.
    EXPECT_THAT(ReadFile(dir / "dev.log"),
                HasSubstr("std::runtime_error: Dispositivo [BTH:Argox] não encontrado ou não pareado"));

    dev.SetPorta("BTH:Impressora");
    e.recusar = true;
    // The device is found, but Connect throws, which is reported as a connection error naming that
    // device.
    ExpectRuntimeError([&] { dev.Ativar(); }, "Erro ao conectar com Dispositivo [IMPRESSORA-01]");
    EXPECT_FALSE(dev.Ativo());
}

TEST_F(BlueTooth, JobIsSentAndFollowedByAPauseForThePrinter) {
    dev.SetPorta("BTH:Impressora");
    dev.Ativar();
    EXPECT_EQ(dev.BlueTooth().Manager()->SocketTimeOut(), 3000); // the front's time-out
    struct Caso {
        size_t bytes;
        long long pausa;
    };
    // The pause after a send grows with its size: 4800 bytes wait 500 ms, while 10 bytes and 0
    // bytes wait 100 ms; each gets 300 ms of slack.
    for (const Caso c : {Caso{4800, 500}, Caso{10, 100}, Caso{0, 100}}) {
        SCOPED_TRACE(c.bytes);
        const std::string job = JobDeTeste(c.bytes);
        const auto t0 = Relogio::now();
        dev.EnviaString(job);
        const auto ms = MsDesde(t0);
        EXPECT_GE(ms, c.pausa);
        EXPECT_LT(ms, c.pausa + 300);
        EXPECT_TRUE(LerDescritor(e.ponta, job.size()) == job);
    }
}

TEST_F(BlueTooth, BrokenLinkIsReopenedUpToFiveTimes) {
    dev.SetPorta("BTH:Impressora");
    dev.Ativar();
    const int primeiro = e.ponta;
    ::shutdown(primeiro, SHUT_RDWR); // the printer drops the link
    // Two more broken links plus one good one: 1 + 2 + 1 = 4 connections.
    e.quebrar = 2;                   // and the next two attempts as well
    const std::string job = "^XA^FDUma^FS^XZ";
    dev.EnviaString(job);
    EXPECT_EQ(e.conectados, 4); // the first link and three reconnects
    EXPECT_EQ(LerDescritor(e.ponta, job.size()), job);

    ::shutdown(e.ponta, SHUT_RDWR);
    // Every reconnect now breaks; after five attempts the send gives up with a system_error, so
    // the count is 4 + 5.
    e.quebrar = 100;
    try {
        dev.EnviaString(job);
        ADD_FAILURE() << "sent over a dead link";
    } catch (const std::system_error& err) {
        EXPECT_THAT(err.what(), HasSubstr("Erro de comunicação com Dispositivo BlueTooth"));
    }
    EXPECT_EQ(e.conectados, 4 + 5);
    EXPECT_TRUE(dev.Ativo()); // a failed send leaves the device active
}

TEST_F(BlueTooth, ReadsThroughTheBuffer) {
    dev.SetPorta("BTH:Impressora");
    dev.Ativar();
    const std::string resposta = "OK\r\nXY";
    ASSERT_EQ(::write(e.ponta, resposta.data(), resposta.size()), static_cast<ssize_t>(resposta.size()));
    // The read stops at the terminator, which is dropped; the bytes after it stay buffered for the
    // next reads.
    EXPECT_EQ(dev.LeString(500, 0, "\r\n"), "OK");
    EXPECT_EQ(dev.LeString(500, 1), "X");
    EXPECT_EQ(dev.LeString(500), "Y");
    const auto t0 = Relogio::now();
    // With the buffer empty, the read waits out its whole 200 ms; 190 allows for clock rounding.
    EXPECT_EQ(dev.LeString(200), "");
    EXPECT_GE(MsDesde(t0), 190);
}

// Without SetManager the real BlueZ layer is used, and on this machine it finds no devices.
TEST(BlueZ, WithoutBluetoothNothingIsListedAndNothingConnects) {
    TVornDevice dev;
    TVornStringList portas;
    dev.AcharPortasBlueTooth(portas, true);
    EXPECT_EQ(portas.Count(), 0);
    EXPECT_EQ(dev.BlueTooth().GetTimeOutMilissegundos(), 5000);
    dev.SetPorta("BTH:Etiquetadora de teste");
    ExpectRuntimeError([&] { dev.Ativar(); },
                       "Dispositivo [BTH:Etiquetadora de teste] não encontrado ou não pareado");

    // A well-formed address gets as far as the socket and fails there with a system_error.
    TVornRfcommSocket s("00:11:22:33:44:55", 1);
    EXPECT_THROW(s.Connect(200), std::system_error); // this kernel has no Bluetooth sockets
    EXPECT_FALSE(s.IsConnected());
    // An address with only five groups is rejected with a runtime_error naming it.
    TVornRfcommSocket ruim("00:11:22:33:44", 1);
    ExpectRuntimeError([&] { ruim.Connect(200); }, "Endereço BlueTooth inválido [00:11:22:33:44]");
}
