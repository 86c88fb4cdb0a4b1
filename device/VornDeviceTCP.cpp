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
using vorn_device::Milhares;

// How long after the last acknowledgement a reset still counts against the job, in milliseconds.
constexpr int kAssentamentoMs = 200;

int MsAte(Relogio::time_point limite) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
    return ms < 0 ? 0 : static_cast<int>(std::min<long long>(ms, 1 << 30));
}

// poll() on one descriptor, continued after a signal; the result of the last call.
int Esperar(int fd, short eventos, int tempoMs, short* revents = nullptr) {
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

TVornSocketTCP::~TVornSocketTCP() {
    if (fSocket >= 0) ::close(fSocket);
}

void TVornSocketTCP::Falha(int AErro, const std::string& AMensagem) {
    fLastError = AErro;
    fLastErrorDesc = AMensagem;
    if (fRaiseExcept) throw std::runtime_error(AMensagem);
}

void TVornSocketTCP::Connect(const std::string& host, const std::string& port) {
    CloseSocket();
    fHost = host;
    fPort = port;
    fEscritos = fInicioEnvio = fTotalEnvio = 0;
    fLastError = 0;
    fLastErrorDesc.clear();

    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (const int r = ::getaddrinfo(host.c_str(), port.c_str(), &dicas, &lista); r != 0) {
        return Falha(r == EAI_SYSTEM ? errno : r,
                     "Não foi possível localizar " + Destino() + ": " +
                         (r == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(r)));
    }

    const auto limite = Relogio::now() + std::chrono::milliseconds(fConnectionTimeout);
    int erro = ECONNREFUSED;
    for (addrinfo* a = lista; a && fSocket < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            erro = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            fSocket = fd;
            break;
        }
        erro = errno;
        if (erro == EINPROGRESS) {
            const int r = Esperar(fd, POLLOUT, fConnectionTimeout > 0 ? MsAte(limite) : -1);
            if (r == 0) {
                erro = ETIMEDOUT;
            } else {
                socklen_t len = sizeof erro;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &len) != 0) erro = errno;
                if (erro == 0) {
                    fSocket = fd;
                    break;
                }
            }
        }
        ::close(fd);
        if (erro == ETIMEDOUT) break;
    }
    ::freeaddrinfo(lista);
    if (fSocket >= 0) return;
    if (erro == ETIMEDOUT) return Falha(erro, "Tempo esgotado conectando a " + Destino());
    Falha(erro, "Não foi possível conectar a " + Destino() + ": " + std::strerror(erro));
}

void TVornSocketTCP::CloseSocket() {
    fBuffer.clear();
    if (fSocket < 0) return;
    const int fd = fSocket;
    fSocket = -1;
    if (::close(fd) != 0)
        Falha(errno, "Erro fechando a conexão com " + Destino() + ": " + std::strerror(errno));
}

void TVornSocketTCP::SendString(const std::string& AData) {
    IniciarEnvio(AData.size());
    Escrever(AData);
    Confirmar();
}

void TVornSocketTCP::IniciarEnvio(uint64_t ATotal) {
    fInicioEnvio = fEscritos;
    fTotalEnvio = ATotal;
}

uint64_t TVornSocketTCP::Pendentes() const {
    int n = 0;
    if (fSocket < 0 || ::ioctl(fSocket, SIOCOUTQ, &n) != 0 || n < 0) return 0;
    return static_cast<uint64_t>(n);
}

uint64_t TVornSocketTCP::Recebidos() const {
    const uint64_t confirmados = fEscritos - std::min(Pendentes(), fEscritos);
    return confirmados > fInicioEnvio ? confirmados - fInicioEnvio : 0;
}

std::string TVornSocketTCP::Progresso() const {
    return " (a impressora recebeu " + Milhares(Recebidos()) + " de " + Milhares(fTotalEnvio) + " bytes)";
}

void TVornSocketTCP::FalhaEnvio(int AErro, const std::string& AMensagem) {
    Falha(AErro, AMensagem + Progresso());
}

int TVornSocketTCP::ErroPendente() const {
    short revents = 0;
    if (Esperar(fSocket, 0, 0, &revents) <= 0 || !(revents & (POLLERR | POLLHUP))) return 0;
    int e = 0;
    socklen_t len = sizeof e;
    ::getsockopt(fSocket, SOL_SOCKET, SO_ERROR, &e, &len);
    return e ? e : ECONNRESET;
}

void TVornSocketTCP::Escrever(std::string_view AData) {
    if (fSocket < 0) return Falha(ENOTCONN, "Conexão TCP não está aberta");
    const auto inicio = Relogio::now();
    size_t enviados = 0;
    while (enviados < AData.size()) {
        size_t pedaco = AData.size() - enviados;
        if (fMaxSendBandwidth > 0) pedaco = std::min<size_t>(pedaco, std::max(1, fMaxSendBandwidth / 10));
        const ssize_t n = ::send(fSocket, AData.data() + enviados, pedaco, MSG_NOSIGNAL);
        if (n > 0) {
            enviados += static_cast<size_t>(n);
            fEscritos += static_cast<uint64_t>(n);
            if (fMaxSendBandwidth > 0) {
                const auto devido = inicio + std::chrono::microseconds(static_cast<long long>(enviados) *
                                                                       1000000 / fMaxSendBandwidth);
                std::this_thread::sleep_until(devido);
            }
            continue;
        }
        const int e = n < 0 ? errno : EPIPE;
        if (e == EINTR) continue;
        if (e != EAGAIN && e != EWOULDBLOCK)
            return FalhaEnvio(e,
                              "Conexão encerrada por " + Destino() + " durante o envio: " + std::strerror(e));
        const int r = Esperar(fSocket, POLLOUT, fConnectionTimeout > 0 ? fConnectionTimeout : -1);
        if (r == 0) return FalhaEnvio(ETIMEDOUT, "Tempo esgotado enviando dados para " + Destino());
    }
}

void TVornSocketTCP::Confirmar() {
    if (fSocket < 0) return Falha(ENOTCONN, "Conexão TCP não está aberta");
    auto encerrada = [this](int e) {
        FalhaEnvio(e, "Conexão encerrada por " + Destino() + " durante o envio: " + std::strerror(e));
    };
    // The queue of unacknowledged bytes must keep shrinking: a printer whose receive window stays
    // shut (paused, out of paper) makes none, and the send gives up after the time-out.
    uint64_t anterior = Pendentes();
    auto progresso = Relogio::now();
    for (;;) {
        if (const int e = ErroPendente()) return encerrada(e);
        const uint64_t pendentes = Pendentes();
        if (pendentes == 0) break;
        if (pendentes < anterior) {
            anterior = pendentes;
            progresso = Relogio::now();
        } else if (fConnectionTimeout > 0 &&
                   Relogio::now() - progresso >= std::chrono::milliseconds(fConnectionTimeout)) {
            return FalhaEnvio(ETIMEDOUT, "Tempo esgotado enviando dados para " + Destino());
        }
        Esperar(fSocket, 0, 10); // wakes early on a reset
    }
    // A printer that drops the connection as the last bytes arrive (its program stopped reading,
    // its kernel acknowledged them all the same) resets it a moment later: wait that moment.
    const int assentamento =
        fConnectionTimeout > 0 ? std::min(fConnectionTimeout, kAssentamentoMs) : kAssentamentoMs;
    short revents = 0;
    if (Esperar(fSocket, 0, assentamento, &revents) > 0 && (revents & (POLLERR | POLLHUP)))
        encerrada(ErroPendente() ? ErroPendente() : ECONNRESET);
}

bool TVornSocketTCP::Receber(int ATempoMs) {
    if (fSocket < 0) {
        Falha(ENOTCONN, "Conexão TCP não está aberta");
        return false;
    }
    const int r = Esperar(fSocket, POLLIN, ATempoMs);
    if (r == 0) {
        Falha(ETIMEDOUT, "Tempo esgotado aguardando dados de " + Destino());
        return false;
    }
    char buf[4096];
    const ssize_t n = ::recv(fSocket, buf, sizeof buf, 0);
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

std::string TVornSocketTCP::RecvBufferStr(int Length, int Timeout) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(Timeout);
    while (fBuffer.size() < static_cast<size_t>(Length))
        if (!Receber(MsAte(limite))) return {};
    std::string r = fBuffer.substr(0, static_cast<size_t>(Length));
    fBuffer.erase(0, static_cast<size_t>(Length));
    return r;
}

std::string TVornSocketTCP::RecvTerminated(int Timeout, const std::string& Terminator) {
    const auto limite = Relogio::now() + std::chrono::milliseconds(Timeout);
    size_t p;
    while ((p = fBuffer.find(Terminator)) == std::string::npos)
        if (!Receber(MsAte(limite))) return {};
    std::string r = fBuffer.substr(0, p);
    fBuffer.erase(0, p + Terminator.size());
    return r;
}

std::string TVornSocketTCP::RecvPacket(int Timeout) {
    if (fBuffer.empty() && !Receber(Timeout)) return {};
    return std::exchange(fBuffer, {});
}

uint8_t TVornSocketTCP::RecvByte(int Timeout) {
    const std::string s = RecvBufferStr(1, Timeout);
    return s.empty() ? 0 : static_cast<uint8_t>(s[0]);
}

void TVornSocketTCP::Purge() {
    fBuffer.clear();
    if (fSocket < 0) return;
    char buf[4096];
    while (::recv(fSocket, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
}

int TVornSocketTCP::WaitingDataEx() {
    int pendentes = 0;
    if (fSocket >= 0 && ::ioctl(fSocket, FIONREAD, &pendentes) != 0) pendentes = 0;
    return static_cast<int>(fBuffer.size()) + pendentes;
}

// ---- TVornDeviceTCP ----------------------------------------------------------------------------

TVornDeviceTCP::TVornDeviceTCP(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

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

void TVornDeviceTCP::EnviaString(const std::string& AString) {
    GravaLog("  TVornDeviceTCP.EnviaString");
    TVornDevice& dev = Owner();
    const size_t tamanho =
        dev.SendBytesCount() > 0 ? static_cast<size_t>(dev.SendBytesCount()) : AString.size();
    try {
        fSocket.IniciarEnvio(AString.size());
        for (size_t p = 0; p < AString.size(); p += tamanho) {
            GravaLog("  BytesToSend:" + std::to_string(tamanho));
            fSocket.Escrever(std::string_view(AString).substr(p, tamanho));
            if (dev.SendBytesInterval() > 0) {
                GravaLog("  Sleep(" + std::to_string(dev.SendBytesInterval()) + ")");
                std::this_thread::sleep_for(std::chrono::milliseconds(dev.SendBytesInterval()));
            }
        }
        // The job counts as sent only once the printer's side has acknowledged every byte.
        fSocket.Confirmar();
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
}

void TVornDeviceTCP::EnviaByte(uint8_t AByte) {
    try {
        fSocket.SendByte(AByte);
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
}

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
