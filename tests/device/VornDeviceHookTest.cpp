// The hook transport: the four callbacks, and the read loop with its terminator and deadline.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "TransportSupport.h"
#include "device/VornDevice.h"

using namespace transporte_teste;

TEST(VornDeviceHook, WithoutCallbacksActivationSucceedsSendsAreDiscardedReadsFindNothing) {
    TVornDevice dev;
    // The "DLL" port selects the hook transport.
    dev.SetPorta("DLL");
    dev.Ativar();
    EXPECT_TRUE(dev.Ativo());
    dev.EnviaString("^XA^XZ");
    // With no read callback, the read returns empty at once.
    EXPECT_EQ(dev.LeString(100, 5, ""), "");
    dev.Desativar();
    EXPECT_FALSE(dev.Ativo());
}

TEST(VornDeviceHook, CallbacksReceiveThePortTheParametersAndTheBytes) {
    TVornDevice dev;
    std::vector<std::string> chamadas;
    dev.SetHookAtivar([&](const std::string& p, const std::string& params) {
        chamadas.push_back("ativar " + p + " | " + params);
    });
    dev.SetHookDesativar([&](const std::string& p) { chamadas.push_back("desativar " + p); });
    dev.SetHookEnviaString([&](const std::string& cmd) { chamadas.push_back("envia " + cmd); });
    // The baud rate shows up in the parameter string handed to the activation hook.
    dev.SetBaud(19200);
    dev.SetPorta("DLL:minha");
    dev.Ativar();
    // The send carries an embedded NUL; the expected string is built with length 10 ("envia " plus
    // 4 bytes), so the NUL must reach the hook.
    dev.EnviaString(std::string("\x02L\0E", 4));
    dev.Desativar();
    EXPECT_EQ(chamadas, (std::vector<std::string>{
                            "ativar DLL:minha | BAUD=19200 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 "
                            "SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0",
                            std::string("envia \x02L\0E", 10),
                            "desativar DLL:minha",
                        }));
}

TEST(VornDeviceHook, AFailingActivationHookLeavesTheDeviceInactiveAndAFailingSendActive) {
    TVornDevice dev;
    dev.SetPorta("DLL");
    dev.SetHookAtivar(
        [](const std::string&, const std::string&) { throw std::runtime_error("sem impressora"); });
    ExpectRuntimeError([&] { dev.Ativar(); }, "sem impressora");
    EXPECT_FALSE(dev.Ativo());
    // Clearing the hook with nullptr makes activation succeed again.
    dev.SetHookAtivar(nullptr);
    dev.SetHookEnviaString([](const std::string&) { throw std::runtime_error("linha caiu"); });
    dev.Ativar();
    ExpectRuntimeError([&] { dev.EnviaString("X"); }, "linha caiu");
    // A failing send leaves the device active; only a failed activation leaves it inactive.
    EXPECT_TRUE(dev.Ativo());
}

TEST(VornDeviceHook, ReadLoopStopsAtTheTerminatorAtTheCountOrAtTheDeadline) {
    // Each row: what the hook hands back on successive calls (then nothing), the read asked for, and
    // the expected result and number of calls.
    const struct {
        std::vector<std::string> partes;
        int numBytes;
        std::string terminador;
        std::string esperado;
        size_t chamadas;
    } casos[] = {
        {{"OK\r"}, 0, "\r", "OK", 1},           {{"O", "K\r\n", "resto"}, 0, "\r\n", "OK", 2},
        {{"OK\r", "\n"}, 0, "\r\n", "OK", 2}, // a terminator split over two calls
        {{"AB", "CD", "EF"}, 4, "", "ABCD", 2}, {{"pacote"}, 0, "", "pacote", 1},
    };
    for (const auto& c : casos) {
        TVornDevice dev;
        size_t chamadas = 0;
        std::vector<int> pedidos;
        dev.SetHookLeString([&](int n, int tempo, std::string& r) {
            EXPECT_EQ(tempo, 1000);
            pedidos.push_back(n);
            // Returns the next part in turn, and an empty answer once the parts run out.
            r = chamadas < c.partes.size() ? c.partes[chamadas] : "";
            ++chamadas;
        });
        dev.SetPorta("DLL");
        // E.g. {"O","K\r\n","resto"} with "\r\n": the first call gives "O", the second "K\r\n"
        // completes the terminator, so the loop stops after two calls and "resto" is never
        // fetched. {"AB","CD","EF"} with 4 bytes stops after "ABCD".
        EXPECT_EQ(dev.LeString(1000, c.numBytes, c.terminador), c.esperado) << c.esperado;
        EXPECT_EQ(chamadas, c.chamadas) << c.esperado;
        // The first request asks for numBytes, or for 1 byte when numBytes is 0.
        EXPECT_EQ(pedidos.front(), std::max(c.numBytes, 1));
    }

    // Nothing arrives: the loop gives up at the deadline with what it has.
    TVornDevice dev;
    dev.SetHookLeString([](int, int, std::string& r) { r.clear(); });
    dev.SetPorta("DLL");
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(dev.LeString(100, 3, ""), "");
    const auto passou = std::chrono::steady_clock::now() - inicio;
    // Every call answers empty, so the loop runs until its 100 ms deadline and returns what it
    // has; the 2 s bound checks that it then stops.
    EXPECT_GE(passou, std::chrono::milliseconds(100));
    EXPECT_LT(passou, std::chrono::seconds(2));
}
