#pragma once
// The reads by count and by terminator of the links that deliver bytes in packets (USB printer
// nodes, Bluetooth): packets are gathered until the request is met or the time is up, and what a
// read does not take stays for the next read, so no byte is lost between reads.

#include <functional>
#include <string>

class TVornBufferLeitura {
public:
    // One read from the link: whatever arrives within the time-out (milliseconds), maybe nothing.
    using TLerPacote = std::function<std::string(int ATimeOut)>;

    // The bytes left over by an earlier read come first, as a packet of their own.
    std::string Pacote(int ATimeOut, const TLerPacote& Ler);
    // Up to N bytes: fewer when the time runs out first.
    std::string Quantidade(size_t N, int ATimeOut, const TLerPacote& Ler);
    // The bytes before the terminator, which is consumed; nothing when it does not come in time.
    std::string Terminado(const std::string& Terminador, int ATimeOut, const TLerPacote& Ler);

    void Clear() { fDados.clear(); }

private:
    std::string fDados;
};
