/*
 * Streams print jobs and reads replies over one nonblocking TCP client socket, with every wait
 * done by poll() against a deadline. TVornSocketTCP owns the descriptor and a receive buffer: the
 * Recv methods fill fBuffer through Receber and cut their results off its front. Falha either
 * throws or only records the error, depending on RaiseExcept. TVornDeviceTCP parses the port text
 * and turns socket failures into device exceptions through DoException. It also answers the send
 * loop from the kernel's send queue: what was written, what was acknowledged and whether the
 * connection was reset.
 */
#include "device/VornDeviceTCP.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "device/VornDevice.h"
#include "device/VornDeviceText.h"

namespace {

using Relogio = std::chrono::steady_clock;
// How long after the last acknowledgement a reset still counts against the job, in milliseconds.
constexpr int kAssentamentoMs = 200;

// Time left until limite, floored at 0 so that a passed deadline polls without waiting, and capped
// at 2^30 so that it fits an int.
int MsAte(Relogio::time_point limite) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
    return ms < 0 ? 0 : static_cast<int>(std::min<long long>(ms, 1 << 30));
}

// poll() on one descriptor, continued after a signal; the result of the last call.
int Esperar(int fd, short eventos, int tempoMs, short* revents = nullptr) {
    // A negative tempoMs waits with no limit. Otherwise the deadline is fixed once, so a signal
    // that interrupts poll() does not restart the full wait.
    const auto limite = Relogio::now() + std::chrono::milliseconds(tempoMs < 0 ? 0 : tempoMs);
    for (;;) {
        pollfd pfd{fd, eventos, 0};
        const int r = ::poll(&pfd, 1, tempoMs < 0 ? -1 : MsAte(limite));
        if (r < 0 && errno == EINTR) continue;
        if (revents) *revents = pfd.revents;
        return r;
    }
}

} // namespace

// ---- TVornSocketTCP ----------------------------------------------------------------------------

TVornSocketTCP::~TVornSocketTCP() = default;

// The error is recorded before any throw, so LastError is set either way. With RaiseExcept off the
// caller carries on and must check its own result.
void TVornSocketTCP::Falha(int AErro, const std::string& AMensagem) {
    fLastError = AErro;
    fLastErrorDesc = AMensagem;
    if (fRaiseExcept) throw std::runtime_error(AMensagem);
}

void TVornSocketTCP::Connect(const std::string& host, const std::string& port) {
    CloseSocket();
    fDestino = host + ":" + port;
    fLastError = 0;
    fLastErrorDesc.clear();

    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    // EAI_SYSTEM means the reason is in errno rather than in the resolver's own code.
    if (const int r = ::getaddrinfo(host.c_str(), port.c_str(), &dicas, &lista); r != 0) {
        return Falha(r == EAI_SYSTEM ? errno : r,
                     "Não foi possível localizar " + Destino() + ": " +
                         (r == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(r)));
    }

    // One deadline covers every address tried, so a slow first address leaves less time for the
    // next one.
    const auto limite = Relogio::now() + std::chrono::milliseconds(fConnectionTimeout);
    int erro = ECONNREFUSED;
    for (addrinfo* a = lista; a && !fSocket.Aberto(); a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            erro = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            fSocket.Reset(fd);
            break;
        }
        erro = errno;
        if (erro == EINPROGRESS) {
            const int r = Esperar(fd, POLLOUT, fConnectionTimeout > 0 ? MsAte(limite) : -1);
            if (r == 0) {
                erro = ETIMEDOUT;
            } else {
                socklen_t len = sizeof erro;
                // Becoming writable only means the attempt ended; SO_ERROR holds 0 on success or
                // the reason it failed.
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &len) != 0) erro = errno;
                if (erro == 0) {
                    fSocket.Reset(fd);
                    break;
                }
            }
        }
        ::close(fd);
        // A time-out has used up the shared deadline, so the remaining addresses are not tried.
        if (erro == ETIMEDOUT) break;
    }
    ::freeaddrinfo(lista);
    if (fSocket.Aberto()) return;
    if (erro == ETIMEDOUT) return Falha(erro, "Tempo esgotado conectando a " + Destino());
    Falha(erro, "Não foi possível conectar a " + Destino() + ": " + std::strerror(erro));
}

// The buffer is cleared before closing, so nothing read from this connection survives into the
// next one.
void TVornSocketTCP::CloseSocket() {
    fBuffer.clear();
    if (const int e = fSocket.Fechar(); e != 0)
        Falha(e, "Erro fechando a conexão com " + Destino() + ": " + std::strerror(e));
}

// Sends once, and a send() that returns 0 counts as a broken pipe. When the socket is full it
// waits once for POLLOUT and tries again, returning 0 if there is still no room. MSG_NOSIGNAL
// keeps a closed peer from raising SIGPIPE.
long TVornSocketTCP::EscreverAlgo(std::string_view AData, int AEsperaMs) {
    if (!fSocket.Aberto()) return -ENOTCONN;
    for (bool esperou = false;;) {
        const ssize_t n = ::send(fSocket.Get(), AData.data(), AData.size(), MSG_NOSIGNAL);
        if (n > 0) return static_cast<long>(n);
        const int e = n < 0 ? errno : EPIPE;
        if (e == EINTR) continue;
        if (e != EAGAIN && e != EWOULDBLOCK) return -e;
        if (esperou) return 0;
        Esperar(fSocket.Get(), POLLOUT, AEsperaMs);
        esperou = true;
    }
}

// SIOCOUTQ counts the bytes still in the send queue, which on Linux includes data sent but not yet
// acknowledged; any failure reads as 0.
uint64_t TVornSocketTCP::Pendentes() const {
    int n = 0;
    if (!fSocket.Aberto() || ::ioctl(fSocket.Get(), SIOCOUTQ, &n) != 0 || n < 0) return 0;
    return static_cast<uint64_t>(n);
}

int TVornSocketTCP::ErroPendente(int AEsperaMs) const {
    if (!fSocket.Aberto()) return 0;
    short revents = 0;
    // No event asked for: only an error or a hang-up ends the wait early.
    if (Esperar(fSocket.Get(), 0, std::max(AEsperaMs, 0), &revents) <= 0 || !(revents & (POLLERR | POLLHUP)))
        return 0;
    // Reading SO_ERROR also clears it; a hang-up with no stored error is reported as ECONNRESET.
    int e = 0;
    socklen_t len = sizeof e;
    ::getsockopt(fSocket.Get(), SOL_SOCKET, SO_ERROR, &e, &len);
    return e ? e : ECONNRESET;
}

// A zero linger time makes close() send a reset and drop the send queue instead of delivering it.
// Errors from this close are not reported.
void TVornSocketTCP::Abortar() {
    fBuffer.clear();
    if (!fSocket.Aberto()) return;
    const linger l{1, 0};
    ::setsockopt(fSocket.Get(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    fSocket.Fechar();
}

// Makes one recv() of up to 4096 bytes after the wait. Waking with nothing to read (EAGAIN, EINTR)
// returns true, so the caller polls again with its remaining time. An orderly close by the peer
// (recv returns 0) fails as ECONNRESET.
bool TVornSocketTCP::Receber(int ATempoMs) {
    if (!fSocket.Aberto()) {
        Falha(ENOTCONN, "Conexão TCP não está aberta");
        return false;
    }
    const int r = Esperar(fSocket.Get(), POLLIN, ATempoMs);
    if (r == 0) {
        Falha(ETIMEDOUT, "Tempo esgotado aguardando dados de " + Destino());
        return false;
    }
    char buf[4096];
    const ssize_t n = ::recv(fSocket.Get(), buf, sizeof buf, 0);
    if (n > 0) {
        fBuffer.append(buf, static_cast<size_t>(n));
        return true;
    }
    if (n == 0) {
        Falha(ECONNRESET, "Conexão encerrada por " + Destino());
    } else if (errno == EAGAIN || errno == EINTR) {
        return true;
    } else {
        Falha(errno, "Erro recebendo dados de " + Destino() + ": " + std::strerror(errno));
    }
    return false;
}

// Receives until Length bytes are buffered, each time using what is left of a single deadline. For
// Length 3, with "ab" buffered and "cd" arriving, it returns "abc" and keeps "d". On failure it
// returns "" and leaves the buffer as it was.
std::string TVornSocketTCP::RecvBufferStr(int Length, int Timeout) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(Timeout);
    while (fBuffer.size() < static_cast<size_t>(Length))
        if (!Receber(MsAte(limite))) return {};
    std::string r = fBuffer.substr(0, static_cast<size_t>(Length));
    fBuffer.erase(0, static_cast<size_t>(Length));
    return r;
}

// With "OK\r\nX" buffered and Terminator "\r\n", it returns "OK" and keeps "X".
std::string TVornSocketTCP::RecvTerminated(int Timeout, const std::string& Terminator) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(Timeout);
    size_t p;
    while ((p = fBuffer.find(Terminator)) == std::string::npos)
        if (!Receber(MsAte(limite))) return {};
    std::string r = fBuffer.substr(0, p);
    fBuffer.erase(0, p + Terminator.size());
    return r;
}

// Bytes already buffered are handed over at once without touching the socket; otherwise it makes
// one receive, then returns and empties the whole buffer.
std::string TVornSocketTCP::RecvPacket(int Timeout) {
    if (fBuffer.empty() && !Receber(Timeout)) return {};
    return std::exchange(fBuffer, {});
}

uint8_t TVornSocketTCP::RecvByte(int Timeout) {
    const std::string s = RecvBufferStr(1, Timeout);
    return s.empty() ? 0 : static_cast<uint8_t>(s[0]);
}

// Drains the kernel queue with nonblocking reads until recv() returns 0 or an error such as
// EAGAIN.
void TVornSocketTCP::Purge() {
    fBuffer.clear();
    if (!fSocket.Aberto()) return;
    char buf[4096];
    while (::recv(fSocket.Get(), buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
}

// Bytes buffered here plus those the kernel holds (FIONREAD); a failing ioctl counts the kernel's
// share as 0.
int TVornSocketTCP::WaitingDataEx() {
    int pendentes = 0;
    if (fSocket.Aberto() && ::ioctl(fSocket.Get(), FIONREAD, &pendentes) != 0) pendentes = 0;
    return static_cast<int>(fBuffer.size()) + pendentes;
}

// ---- TVornDeviceTCP ----------------------------------------------------------------------------

TVornDeviceTCP::TVornDeviceTCP(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

// "TCP:impressora:9101" gives fIP "impressora" and fPortaTCP "9101". "TCP:impressora" gives port
// "9100". At most five port characters are kept.
void TVornDeviceTCP::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    const std::string resto = APorta.size() > 4 ? APorta.substr(4, 255) : std::string();
    const size_t doisPontos = resto.find(':');
    fIP = resto.substr(0, doisPontos);
    fPortaTCP = doisPontos == std::string::npos ? std::string() : resto.substr(doisPontos + 1, 5);
    if (fPortaTCP.empty()) fPortaTCP = "9100";
    Desconectar(true);
    GravaLog("  IP:" + fIP + ", Porta:" + fPortaTCP + ")");
    fSocket.SetConnectionTimeout(ATimeOutMilissegundos);
    try {
        fSocket.Connect(fIP, fPortaTCP);
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
    Limpar();
}

// With IgnorarErros the close only records its errors. RaiseExcept is set back to true afterwards
// either way, even when the close throws.
void TVornDeviceTCP::Desconectar(bool IgnorarErros) {
    TVornDeviceClass::Desconectar(IgnorarErros);
    if (IgnorarErros) fSocket.SetRaiseExcept(false);
    try {
        fSocket.CloseSocket();
    } catch (...) {
        fSocket.SetRaiseExcept(true);
        throw;
    }
    fSocket.SetRaiseExcept(true);
}

int TVornDeviceTCP::BytesParaLer() {
    return fSocket.WaitingDataEx();
}

void TVornDeviceTCP::IniciarTrabalho() {
    if (!fSocket.Conectado()) DoException(std::runtime_error("Conexão TCP não está aberta"));
}

[[noreturn]] static void Encerrada(const TVornDeviceTCP& ATransporte, int AErro,
                                   const std::string& AProgresso) {
    ATransporte.DoException(std::runtime_error("Conexão encerrada por " + ATransporte.IP() + ":" +
                                               ATransporte.PortaTCP() +
                                               " durante o envio: " + std::strerror(AErro) + AProgresso));
}

// A negative count is an error number: ENOTCONN gets its own message, and any other number is
// reported as the connection closing during the send. A count of 0 means there was no room within
// AEsperaMs.
size_t TVornDeviceTCP::Escrever(std::string_view ABytes, int AEsperaMs) {
    const long n = fSocket.EscreverAlgo(ABytes, AEsperaMs);
    if (n == -ENOTCONN) DoException(std::runtime_error("Conexão TCP não está aberta"));
    if (n < 0) Encerrada(*this, static_cast<int>(-n), TextoEnvio());
    return static_cast<size_t>(n);
}

// Clamped so the result is never negative: 10000 written with 3000 still queued gives 7000.
uint64_t TVornDeviceTCP::Recebidos(uint64_t AEscritos) {
    return AEscritos - std::min(fSocket.Pendentes(), AEscritos);
}

void TVornDeviceTCP::VerificarLinha(int AEsperaMs) {
    if (const int e = fSocket.ErroPendente(AEsperaMs)) Encerrada(*this, e, TextoEnvio());
}

// The connection time-out, when set and smaller, shortens the 200 ms: a time-out of 50 gives 50,
// and 0 gives 200.
int TVornDeviceTCP::Assentamento() const {
    const int limite = fSocket.ConnectionTimeout();
    return limite > 0 ? std::min(limite, kAssentamentoMs) : kAssentamentoMs;
}

// Resets only when unacknowledged bytes remain; otherwise the connection stays open.
void TVornDeviceTCP::InterromperTrabalho() {
    if (fSocket.Pendentes() > 0) {
        GravaLog("  Abortar");
        fSocket.Abortar();
    }
}

void TVornDeviceTCP::ErroEscrita(const TVornDeviceEnvio&) {
    DoException(std::runtime_error("Tempo esgotado enviando dados para " + fSocket.Destino() + TextoEnvio()));
}

// A positive NumBytes reads that many bytes. Otherwise a nonempty Terminador reads up to it, and
// with neither it reads whatever arrives.
std::string TVornDeviceTCP::LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador) {
    try {
        if (NumBytes >= 1) return fSocket.RecvBufferStr(NumBytes, ATimeOutMilissegundos);
        if (!Terminador.empty()) return fSocket.RecvTerminated(ATimeOutMilissegundos, Terminador);
        return fSocket.RecvPacket(ATimeOutMilissegundos);
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
}

uint8_t TVornDeviceTCP::LeByte(int ATimeOutMilissegundos) {
    try {
        return fSocket.RecvByte(ATimeOutMilissegundos);
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
}

void TVornDeviceTCP::Limpar() {
    fSocket.Purge();
}
