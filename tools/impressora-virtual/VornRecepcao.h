#pragma once
// The receiving side of the virtual label printer: a TCP listener and, on request, a
// pseudo-terminal that programs open as a serial port. Bytes become jobs the way a printer sees
// them, since a printer has no job framing of its own:
//
// - on TCP, a job is everything one connection carried, from its acceptance to its close; several
//   connections may be open at a time, each its own job;
// - on the serial line, which never closes, a job ends when nothing has arrived for PausaSerial and
//   the bytes end at a label boundary of their language; bytes that stop in the middle of a label
//   end their job only after PausaMaxima, marked as incomplete.
//
// The faults a printer shows are reproduced on purpose: a printer that stops reading (paused, out
// of paper) behind a receive buffer as small as a printer's, a connection or line dropped after a
// number of bytes, a slow serial line, a printer that refuses connections.
//
// Everything runs on a thread of its own; the callbacks are called on that thread, one at a time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct TVornOpcoesRecepcao {
    std::string HostTCP = "127.0.0.1";
    uint16_t PortaTCP = 9100; // 0: a free port, chosen by the system
    bool Serial = false;
    // Stops reading a connection (or the serial line) once this many bytes came in; the sender then
    // finds a full receive buffer, of kBufferRecepcao bytes on TCP.
    std::optional<uint64_t> PararDeLerApos;
    // Drops a connection (with a reset) or hangs up the serial line once this many bytes came in
    // (at least 1); a new serial line replaces the one hung up.
    std::optional<uint64_t> FecharApos;
    // Reads no faster than a serial line at this many baud (10 bits a byte); 0: as fast as it comes.
    int Baud = 0;
    // TCP: the port is held but connections are refused. Serial: the line is locked, as a port
    // another program holds.
    bool Recusar = false;
    std::chrono::milliseconds PausaSerial{1000};
    std::chrono::milliseconds PausaMaxima{10000};
};

// The receive buffer of a TCP connection when the printer reads slowly or not at all: about 2 KB
// can be taken before the sender has to wait, as with a label printer's own buffer.
constexpr int kBufferRecepcao = 2048;

struct TVornTrabalhoRecebido {
    std::string Bytes;  // as received
    std::string Origem; // "TCP 127.0.0.1:51234", "serial /dev/pts/5"
    std::chrono::system_clock::time_point Fim;
    // Empty for a job that ended normally; otherwise what cut it ("leitura parada após 2.048 bytes").
    std::string Interrupcao;
};

class TVornRecepcao {
public:
    using TAoReceber = std::function<void(TVornTrabalhoRecebido)>;
    // The serial line was hung up on purpose and a new one replaces it: its device path.
    using TAoTrocarSerial = std::function<void(const std::string&)>;

    TVornRecepcao(TVornOpcoesRecepcao AOpcoes, TAoReceber AAoReceber, TAoTrocarSerial AAoTrocarSerial = {});
    ~TVornRecepcao();
    TVornRecepcao(const TVornRecepcao&) = delete;
    TVornRecepcao& operator=(const TVornRecepcao&) = delete;

    // Opens the TCP port and the serial line and starts receiving. Fails with a Portuguese message
    // (a port in use, no pseudo-terminal available).
    void Iniciar();

    // The port texts a program types to reach the printer: "TCP:127.0.0.1:9100", "/dev/pts/5"
    // (empty without a serial line).
    std::string PortaTCP() const;
    std::string PortaSerial() const;

private:
    struct TLinha;
    struct TEstado;

    void Laco();
    // A new pseudo-terminal: the master, which the printer reads, and the device path of its other
    // side, which a program opens as a serial port.
    static std::unique_ptr<TLinha> NovaLinhaSerial(bool ARecusar, std::string& ACaminho);

    TVornOpcoesRecepcao fOpcoes;
    TAoReceber fAoReceber;
    TAoTrocarSerial fAoTrocarSerial;
    std::unique_ptr<TEstado> fEstado;
    mutable std::mutex fMutex; // guards the port texts, which the thread changes
    std::string fPortaTCP, fPortaSerial;
    std::thread fThread;
};

// Whether AJob ends at a label boundary of its language (nothing of a label left open); a job of
// no known language counts as ended.
bool TerminaEmEtiqueta(std::string_view AJob);
