#pragma once
// A stand-in for the system's Bluetooth service in the Bluetooth tests: a list of paired devices, and
// links that are real socket pairs whose far end the test holds, so sends and reads really travel
// and a broken link really fails with an input/output error.

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/VornDeviceBlueTooth.h"

namespace bluetooth_teste {

struct TEstadoFalso {
    std::vector<TVornBluetoothDevice> pareados;
    bool ligado = false;
    int ligacoes = 0;     // Enable calls
    int sockets = 0;      // links created
    int conectados = 0;   // links connected
    int quebrar = 0;      // so many links are cut by the printer right after connecting
    bool recusar = false; // the device does not answer
    std::string uuid;     // asked for by the last CreateSocket
    bool seguro = true;   // likewise
    int ponta = -1;       // the printer's end of the live link
    std::vector<int> fechar;

    ~TEstadoFalso() {
        for (int fd : fechar)
            ::close(fd);
    }
};

class TSocketFalso : public TVornBluetoothSocket {
public:
    explicit TSocketFalso(TEstadoFalso& e) : e_(e) {}
    void Connect(int) override {
        if (e_.recusar) throw std::runtime_error("no answer");
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            throw std::runtime_error("socketpair");
        fHandle.Reset(sv[0]);
        ++e_.conectados;
        if (e_.quebrar > 0) {
            --e_.quebrar;
            ::close(sv[1]);
            return;
        }
        e_.ponta = sv[1];
        e_.fechar.push_back(sv[1]);
    }

private:
    TEstadoFalso& e_;
};

class TManagerFalso : public TVornBluetoothManager {
public:
    explicit TManagerFalso(TEstadoFalso& e) : e_(e) {}
    bool Enabled() override { return e_.ligado; }
    void Enable() override {
        ++e_.ligacoes;
        e_.ligado = true;
    }
    std::vector<TVornBluetoothDevice> PairedDevices() override { return e_.pareados; }
    std::unique_ptr<TVornBluetoothSocket> CreateSocket(const TVornBluetoothDevice&, const std::string& AUUID,
                                                       bool ASecure) override {
        ++e_.sockets;
        e_.uuid = AUUID;
        e_.seguro = ASecure;
        return std::make_unique<TSocketFalso>(e_);
    }

private:
    TEstadoFalso& e_;
};

} // namespace bluetooth_teste
