/*
 * Serial transport: a port text is turned into a device node through the fixed COMn table, the
 * node is opened non-blocking, checked to be a usable serial line, locked, and put into raw mode
 * with the stored settings. The setters store a value and reapply it through ConfigurarSerial when
 * the port is open; SetParamsString resets to the defaults and then goes through the same setters.
 * The send loop of TVornDeviceClass drives Escrever, Recebidos, VerificarLinha and
 * InterromperTrabalho. Reads go through Receber, which appends to fBuffer, and LeString takes its
 * result from fBuffer, so bytes beyond a request wait there for the next read.
 */
#include "device/VornDeviceSerial.h"

// termios2 (not <termios.h>) so that any speed in the accepted range can be set, not only the
// standard ones; the two headers cannot be used together.
#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "device/VornDevice.h"
#include "device/VornDeviceText.h"

using namespace vorn_device;
using Relogio = std::chrono::steady_clock;

namespace {

// One COM number range and its device prefix; the node index is the number minus primeira, so
// COM33 is ttyUSB0 and COM48 is ttyUSB15.
struct FaixaCOM {
    int primeira;
    int ultima;
    const char* prefixo;
};
// COMn -> device: a fixed table so that a port text always names the same device.
constexpr FaixaCOM kFaixas[] = {{1, 32, "ttyS"}, {33, 48, "ttyUSB"}, {49, 64, "ttyACM"}};

// A missing device node, or a node with no driver or hardware behind it.
bool NaoExiste(int erro) {
    // Conectar turns these errors into "não encontrada" instead of a generic open error.
    return erro == ENOENT || erro == ENXIO || erro == ENODEV;
}

int AbrirDispositivo(const std::string& caminho) {
    // CaminhoDispositivo returns an empty path for a COM number outside the table (COM65, for
    // example), and that reports as a missing port.
    if (caminho.empty()) {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK keeps open, read and write from blocking, because poll does all the waiting.
    // O_NOCTTY keeps the line from becoming the process's controlling terminal.
    return ::open(caminho.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Whether an open node is a serial line that can be used: a terminal, with a UART behind it when it
// is one of the built-in ports, and not locked by another program. 0 or the reason as an errno value.
int VerificarPorta(int fd) {
    struct termios2 t {};
    // A node that is not a terminal fails here with ENOTTY or EINVAL, which Conectar reports as
    // "não é uma porta serial".
    if (::ioctl(fd, TCGETS2, &t) != 0) return errno;
    struct serial_struct ss {};
    // Built-in ports without hardware still have their nodes; their UART type is unknown.
    if (::ioctl(fd, TIOCGSERIAL, &ss) == 0 && ss.type == PORT_UNKNOWN) return ENODEV;
    // EWOULDBLOCK becomes EBUSY, which both Conectar and AcharPortasSeriais treat as "in use". The
    // lock goes away when the descriptor closes.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? EBUSY : errno;
    return 0;
}

// How long after the line drained a hang-up still counts against the job, in milliseconds.
constexpr int kAssentamentoMs = 200;

// Milliseconds left until deadline, clamped to 0..2^30 so the value fits poll's int time-out. A
// deadline already past gives 0, so poll only checks what is already there.
int Restante(Relogio::time_point deadline) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Relogio::now()).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

} // namespace

TVornDeviceSerial::TVornDeviceSerial(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

TVornDeviceSerial::~TVornDeviceSerial() {
    // The owner is being destroyed: the port closes without a log line.
}

void TVornDeviceSerial::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    // Any port opened earlier is closed first, so a second Conectar never leaks a descriptor or
    // its lock.
    Desconectar(true);
    fDeadlockTimeout = ATimeOutMilissegundos;

    const std::string caminho = CaminhoDispositivo(APorta, fPastaDispositivos);
    std::string erro;
    const int fd = AbrirDispositivo(caminho);
    if (fd < 0) {
        const int e = errno;
        erro = NaoExiste(e) ? "Porta " + APorta + " não encontrada"
                            : "Erro abrindo a porta " + APorta + ": " + std::strerror(e);
    } else {
        // The descriptor goes into fPorta before the checks, so the Desconectar on the failure
        // path also closes it.
        fPorta.Reset(fd);
        fCaminho = caminho;
        const int e = VerificarPorta(fd);
        if (e == ENOTTY || e == EINVAL)
            erro = "Porta " + APorta + " não é uma porta serial";
        else if (e == EBUSY)
            erro = "Porta " + APorta + " em uso por outro programa";
        else if (e != 0)
            erro = "Erro abrindo a porta " + APorta + ": " + std::strerror(e);
        else {
            GravaLog("  ConfigurarSerial");
            if (const int c = AplicarConfiguracao(); c != 0)
                erro = "Erro configurando a porta " + APorta + ": " + std::strerror(c);
        }
    }
    // Every failure closes the port and then throws; DoException does not return (ErroPorta is
    // [[noreturn]] and only calls it), so ssConnect below is reported only for a port that opened
    // and configured.
    if (!erro.empty()) {
        Desconectar(true);
        DoException(std::runtime_error(erro));
    }
    Status(ssConnect, fCaminho);
    // Discards anything queued in either direction before the first job.
    Limpar();
}

void TVornDeviceSerial::Desconectar(bool IgnorarErros) {
    TVornDeviceClass::Desconectar(IgnorarErros);
    Fechar();
}

void TVornDeviceSerial::Fechar() {
    // This does nothing on a closed port, so Desconectar can be called repeatedly, and ssClose is
    // reported once per real close. Clearing fBuffer keeps old input from surviving a reopen.
    if (!fPorta.Aberto()) return;
    fPorta.Fechar(); // also releases the lock
    fBuffer.clear();
    Status(ssClose, fCaminho);
}

void TVornDeviceSerial::Status(TVornSerialStatusReason AReason, const std::string& AValue) const {
    if (fOnStatus) fOnStatus(AReason, AValue);
}

void TVornDeviceSerial::ExigirAberta() const {
    if (!fPorta.Aberto()) DoException(std::runtime_error("Porta serial não está aberta"));
}

void TVornDeviceSerial::ErroPorta(int AErro) const {
    DoException(std::runtime_error("Erro na porta " + fpPorta + ": " + std::strerror(AErro)));
}

void TVornDeviceSerial::ErroTempo() const {
    DoException(std::runtime_error("Tempo esgotado aguardando dados da porta " + fpPorta));
}

int TVornDeviceSerial::AplicarConfiguracao() {
    struct termios2 t {};
    if (::ioctl(fPorta.Get(), TCGETS2, &t) != 0) return errno;
    // Raw mode: bytes pass unchanged in both directions.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // BOTHER, in both the output bits and the input bits (shifted by IBSHIFT), makes the driver
    // use c_ispeed and c_ospeed as plain numbers, so a speed such as 250000 works. CLOCAL makes
    // the line ignore carrier, and CREAD turns the receiver on.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = t.c_ospeed = static_cast<speed_t>(fBaud);
    // Any value other than 5, 6 or 7 gives eight data bits; SetData only lets 5 to 8 through.
    t.c_cflag |= fData == 5 ? CS5 : fData == 6 ? CS6 : fData == 7 ? CS7 : CS8;
    switch (fParity) {
    case 'O':
        t.c_cflag |= PARENB | PARODD;
        break;
    case 'E':
        t.c_cflag |= PARENB;
        break;
    // Mark parity is stick parity with PARODD, and space parity (below) is stick parity without
    // it.
    case 'M':
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 'S':
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // One and a half stop bits is what the line gives with two stop bits and five data bits.
    if (fStop != 0) t.c_cflag |= CSTOPB;
    if (fSoftFlow) t.c_iflag |= IXON | IXOFF;
    if (fHardFlow) t.c_cflag |= CRTSCTS;
    // VMIN and VTIME of 0 make read return at once with whatever is there, which Receber relies on
    // after poll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::ioctl(fPorta.Get(), TCSETS2, &t) != 0) return errno;

    // Lines that the handshake needs up. Pseudo-terminals and some adapters have no modem lines;
    // the line state is then unknown, which EmLinha reports.
    int linha = 0;
    if (fHandShake == hsRTS_CTS) {
        GravaLog("  Serial.RTS");
        linha = TIOCM_RTS;
    } else if (fHandShake == hsDTR_DSR) {
        GravaLog("  Serial.DTR");
        linha = TIOCM_DTR;
    }
    if (linha != 0) (void)::ioctl(fPorta.Get(), TIOCMBIS, &linha);
    return 0;
}

void TVornDeviceSerial::ConfigurarSerial() {
    // On a closed port the settings are only stored, and the next Conectar applies them.
    if (!fPorta.Aberto()) return;
    GravaLog("  ConfigurarSerial");
    if (const int e = AplicarConfiguracao(); e != 0) ErroPorta(e);
}

void TVornDeviceSerial::IniciarTrabalho() {
    ExigirAberta();
}

size_t TVornDeviceSerial::Escrever(std::string_view ABytes, int AEsperaMs) {
    ExigirAberta();
    pollfd p{fPorta.Get(), POLLOUT, 0};
    // A negative wait becomes 0, so poll only checks. A time-out, or an interruption, returns 0
    // bytes so that the send loop tries again.
    const int pronto = ::poll(&p, 1, std::max(AEsperaMs, 0));
    if (pronto < 0 && errno != EINTR) ErroPorta(errno);
    if (pronto <= 0) return 0;
    // A hang-up or error flag ends the job through Desligada before any write is tried.
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) Desligada();
    // A partial write returns the count actually taken; the caller sends the rest in later calls.
    const ssize_t n = ::write(fPorta.Get(), ABytes.data(), ABytes.size());
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) return 0;
        if (errno == EIO) Desligada();
        ErroPorta(errno);
    }
    Status(ssWriteCount, std::to_string(n));
    return static_cast<size_t>(n);
}

uint64_t TVornDeviceSerial::Recebidos(uint64_t AEscritos) {
    int n = 0;
    // If the port is closed or TIOCOUTQ fails, the queue is taken as empty, so every written byte
    // counts as received.
    if (!fPorta.Aberto() || ::ioctl(fPorta.Get(), TIOCOUTQ, &n) != 0 || n < 0) n = 0;
    // Written bytes minus those still in the driver's output queue: 1000 written with 200 queued
    // gives 800. The min keeps a larger queue figure from wrapping below zero.
    return AEscritos - std::min<uint64_t>(static_cast<uint64_t>(n), AEscritos);
}

void TVornDeviceSerial::VerificarLinha(int AEsperaMs) {
    if (!fPorta.Aberto()) return;
    // No event asked for: only a hang-up ends the wait early.
    pollfd p{fPorta.Get(), 0, 0};
    int r;
    // An interrupted poll starts the whole wait again.
    while ((r = ::poll(&p, 1, std::max(AEsperaMs, 0))) < 0 && errno == EINTR) {
    }
    if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) Desligada();
}

int TVornDeviceSerial::Assentamento() const {
    // The time-out, clamped to 0..200 ms: 3000 gives 200, 50 gives 50, and a negative value gives
    // 0.
    return std::min(std::max(fDeadlockTimeout, 0), kAssentamentoMs);
}

void TVornDeviceSerial::InterromperTrabalho() {
    // What the line has not transmitted must not go out later, when it moves again.
    if (fPorta.Aberto()) (void)::ioctl(fPorta.Get(), TCFLSH, TCOFLUSH);
}

void TVornDeviceSerial::ErroEscrita(const TVornDeviceEnvio&) {
    DoException(std::runtime_error("Erro ao enviar dados para a porta: " + fpPorta));
}

void TVornDeviceSerial::ErroConfirmacao(const TVornDeviceEnvio&) {
    DoException(std::runtime_error("Tempo esgotado enviando dados para a porta " + fpPorta + TextoEnvio()));
}

void TVornDeviceSerial::Desligada() const {
    DoException(std::runtime_error("Porta " + fpPorta + " desligada durante o envio" + TextoEnvio()));
}

// One successful read of up to 4096 bytes is enough to return true; callers loop until they have
// what they need.
bool TVornDeviceSerial::Receber(Relogio::time_point ADeadline) {
    for (;;) {
        pollfd p{fPorta.Get(), POLLIN, 0};
        const int pronto = ::poll(&p, 1, Restante(ADeadline));
        if (pronto < 0) {
            if (errno == EINTR) continue;
            ErroPorta(errno);
        }
        if (pronto == 0) return false;
        char bloco[4096];
        const ssize_t n = ::read(fPorta.Get(), bloco, sizeof bloco);
        if (n > 0) {
            fBuffer.append(bloco, static_cast<size_t>(n));
            Status(ssReadCount, std::to_string(n));
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // End of file or a hang-up: the line is gone.
        ErroPorta(n == 0 ? EIO : errno);
    }
}

std::string TVornDeviceSerial::LeString(int ATimeOutMilissegundos, int NumBytes,
                                        const std::string& Terminador) {
    ExigirAberta();
    // The deadline is set once, so every Receber in one call shares the same time budget.
    const auto deadline = Relogio::now() + std::chrono::milliseconds(std::max(ATimeOutMilissegundos, 0));
    std::string r;
    if (NumBytes >= 1) {
        const auto n = static_cast<size_t>(NumBytes);
        // Example: NumBytes 3, with "AB" buffered and "CDE" arriving, returns "ABC" and keeps
        // "DE". A time-out throws and leaves fBuffer intact.
        while (fBuffer.size() < n)
            if (!Receber(deadline)) ErroTempo();
        r = fBuffer.substr(0, n);
        fBuffer.erase(0, n);
    } else if (!Terminador.empty()) {
        size_t p;
        // Example: terminator "\r\n" with "OK\r\nX" buffered returns "OK" and keeps "X"; the
        // terminator itself is dropped.
        while ((p = fBuffer.find(Terminador)) == std::string::npos)
            if (!Receber(deadline)) ErroTempo();
        r = fBuffer.substr(0, p);
        fBuffer.erase(0, p + Terminador.size());
    } else {
        if (fBuffer.empty() && !Receber(deadline)) ErroTempo();
        // Whatever else is waiting belongs to the same packet.
        while (Receber(Relogio::now())) {
        }
        r.swap(fBuffer);
    }
    return r;
}

uint8_t TVornDeviceSerial::LeByte(int ATimeOutMilissegundos) {
    // LeString with NumBytes 1 either returns exactly one byte or throws, so [0] always has a
    // byte.
    return static_cast<uint8_t>(LeString(ATimeOutMilissegundos, 1, "")[0]);
}

void TVornDeviceSerial::Limpar() {
    fBuffer.clear();
    if (fPorta.Aberto()) (void)::ioctl(fPorta.Get(), TCFLSH, TCIOFLUSH);
}

int TVornDeviceSerial::BytesParaLer() {
    int n = 0;
    // If FIONREAD fails, only the bytes already in fBuffer are counted.
    if (fPorta.Aberto() && ::ioctl(fPorta.Get(), FIONREAD, &n) != 0) n = 0;
    return static_cast<int>(fBuffer.size()) + n;
}

bool TVornDeviceSerial::EmLinha(int ATimeOutMilissegundos) {
    if (!fPorta.Aberto()) return false;
    // Only RTS/CTS and DTR/DSR have a line to watch; any other handshake is in line at once.
    const int linha = fHandShake == hsRTS_CTS ? TIOCM_CTS : fHandShake == hsDTR_DSR ? TIOCM_DSR : 0;
    if (linha == 0) return true;
    const auto deadline = Relogio::now() + std::chrono::milliseconds(ATimeOutMilissegundos);
    for (;;) {
        int estado = 0;
        // The modem status is checked every 10 ms until the deadline. A negative time-out puts the
        // deadline in the past, so there is one check. A port whose TIOCMGET fails returns false
        // at the deadline.
        if (::ioctl(fPorta.Get(), TIOCMGET, &estado) == 0 && (estado & linha)) return true;
        if (Relogio::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string TVornDeviceSerial::CaminhoDispositivo(const std::string& APorta, const std::string& APasta) {
    // "com34" and "\\.\COM34" both give APasta + "/ttyUSB1". Text not starting with COM comes back
    // as given, without trimming or upper-casing.
    std::string u = Upper(Trim(APorta));
    if (StartsWith(u, "\\\\.\\")) u.erase(0, 4);
    if (!StartsWith(u, "COM")) return APorta;
    const auto n = ParseInt(std::string_view(u).substr(3));
    // Text like "COMX" does not parse and gives an empty path, as does a number that is in no
    // range, such as COM0.
    if (!n) return {};
    for (const auto& f : kFaixas)
        if (*n >= f.primeira && *n <= f.ultima)
            return APasta + "/" + f.prefixo + std::to_string(*n - f.primeira);
    return {};
}

std::string TVornDeviceSerial::PortaCOM(const std::string& ACaminho) {
    // Longest prefixes first: "/dev/ttyS" is a prefix of neither of the others, but keep it explicit.
    for (const auto& f : kFaixas) {
        // The check is always against /dev, whatever fPastaDispositivos is.
        const std::string prefixo = std::string("/dev/") + f.prefixo;
        if (!StartsWith(ACaminho, prefixo)) continue;
        const std::string_view resto = std::string_view(ACaminho).substr(prefixo.size());
        // A digit must come right after the prefix, so "/dev/ttyS" alone or "/dev/ttySx" matches
        // no range.
        if (resto.empty() || resto[0] < '0' || resto[0] > '9') continue;
        const auto n = ParseInt(resto);
        // Example: "/dev/ttyUSB1" gives COM34, and "/dev/ttyS32" is out of range and gives an
        // empty string.
        if (n && *n >= 0 && *n <= f.ultima - f.primeira) return "COM" + std::to_string(f.primeira + *n);
    }
    return {};
}

// The defaults are 9600 baud, 8 data bits, no parity, one stop bit and no handshake. Only the
// fields change; the open port is not reconfigured here.
void TVornDeviceSerial::ValoresPadroes() {
    fHardFlow = false;
    fSoftFlow = false;
    fHandShake = hsNenhum;
    fParity = 'N';
    fData = 8;
    fBaud = 9600;
    fStop = 0;
}

void TVornDeviceSerial::SetBaud(int AValue) {
    // An unchanged value returns before logging and before the range check. A value out of range
    // throws before fBaud changes.
    if (AValue == fBaud) return;
    GravaLog("SetBaud(" + std::to_string(AValue) + ")");
    if (AValue < 50 || AValue > 4000000)
        DoException(std::runtime_error("Valor deve estar na faixa de 50 a 4000000.\n"
                                       "Normalmente os equipamentos Seriais utilizam: 9600"));
    fBaud = AValue;
    ConfigurarSerial();
}

void TVornDeviceSerial::SetData(int AValue) {
    if (AValue == fData) return;
    GravaLog("SetData(" + std::to_string(AValue) + ")");
    if (AValue < 5 || AValue > 8)
        DoException(std::runtime_error("Valor deve estar na faixa de 5 a 8.\n"
                                       "Normalmente os equipamentos Seriais utilizam: 7 ou 8"));
    fData = AValue;
    ConfigurarSerial();
}

TVornSerialParity TVornDeviceSerial::Parity() const {
    switch (fParity) {
    case 'E':
        return pEven;
    case 'M':
        return pMark;
    case 'O':
        return pOdd;
    case 'S':
        return pSpace;
    default:
        return pNone;
    }
}

void TVornDeviceSerial::SetParity(TVornSerialParity AValue) {
    if (AValue == Parity()) return;
    GravaLog("SetParity(" + std::string(EnumName(AValue)) + ")");
    switch (AValue) {
    case pOdd:
        fParity = 'O';
        break;
    case pEven:
        fParity = 'E';
        break;
    case pMark:
        fParity = 'M';
        break;
    case pSpace:
        fParity = 'S';
        break;
    default:
        fParity = 'N';
        break;
    }
    ConfigurarSerial();
}

void TVornDeviceSerial::SetStop(TVornSerialStop AValue) {
    // The stop enum is stored as 0, 1 or 2; one and a half maps to 1, and ParametrosSerial writes
    // it as "1,5".
    const int v = AValue == s1eMeio ? 1 : AValue == s2 ? 2 : 0;
    if (v == fStop) return;
    GravaLog("SetStop(" + std::string(EnumName(AValue)) + ")");
    fStop = v;
    ConfigurarSerial();
}

void TVornDeviceSerial::SetHandShake(TVornHandShake AValue) {
    // This always reapplies, even when the value is unchanged. The two flow flags follow the
    // handshake, so DTR/DSR and none clear both.
    GravaLog("SetHandShake(" + std::string(EnumName(AValue)) + ")");
    fHardFlow = AValue == hsRTS_CTS;
    fSoftFlow = AValue == hsXON_XOFF;
    fHandShake = AValue;
    ConfigurarSerial();
}

void TVornDeviceSerial::SetHardFlow(bool AValue) {
    GravaLog(std::string("SetHardFlow(") + (AValue ? "True" : "False") + ")");
    // Turning the flag off only drops the handshake when it is RTS/CTS, so SetHardFlow(false)
    // leaves XON/XOFF or DTR/DSR alone.
    if (AValue)
        SetHandShake(hsRTS_CTS);
    else if (fHandShake == hsRTS_CTS)
        SetHandShake(hsNenhum);
}

void TVornDeviceSerial::SetSoftFlow(bool AValue) {
    GravaLog(std::string("SetSoftFlow(") + (AValue ? "True" : "False") + ")");
    if (AValue)
        SetHandShake(hsXON_XOFF);
    else if (fHandShake == hsXON_XOFF)
        SetHandShake(hsNenhum);
}

std::string TVornDeviceSerial::ParametrosSerial(bool ApenasExcecoes) {
    TVornDevice& dev = Owner();
    std::string r;
    auto item = [&r](const std::string& s) { r += " " + s; };
    // With ApenasExcecoes, only values differing from the defaults appear: 19200 baud with even
    // parity gives "BAUD=19200 PARITY=E". HARDFLOW and SOFTFLOW appear whenever they are set, in
    // either mode.
    if (!ApenasExcecoes || fBaud != 9600) item("BAUD=" + std::to_string(fBaud));
    if (!ApenasExcecoes || fData != 8) item("DATA=" + std::to_string(fData));
    if (!ApenasExcecoes || fParity != 'N') item(std::string("PARITY=") + fParity);
    if (!ApenasExcecoes || fStop != 0)
        item(std::string("STOP=") + (fStop == 1 ? "1,5" : fStop == 2 ? "2" : "1"));
    if (!ApenasExcecoes || fHandShake != hsNenhum) {
        const char* hs = fHandShake == hsXON_XOFF  ? "XON/XOFF"
                         : fHandShake == hsRTS_CTS ? "RTS/CTS"
                         : fHandShake == hsDTR_DSR ? "DTR/DSR"
                                                   : "";
        item(std::string("HANDSHAKE=") + hs);
    }
    if (fHardFlow) item("HARDFLOW");
    if (fSoftFlow) item("SOFTFLOW");
    // The bandwidth and chunking values belong to the owning device, not to this transport.
    const int banda = dev.MaxBandwidth();
    if (!ApenasExcecoes || banda > 0) item("MAXBANDWIDTH=" + std::to_string(banda));
    if (!ApenasExcecoes || dev.SendBytesCount() > 0)
        item("SENDBYTESCOUNT=" + std::to_string(dev.SendBytesCount()));
    if (!ApenasExcecoes || dev.SendBytesInterval() > 0)
        item("SENDBYTESINTERVAL=" + std::to_string(dev.SendBytesInterval()));
    return Trim(r);
}

namespace {

// The value of a key in a parameters line: after the key's first occurrence, an optional "=",
// up to the next blank.
std::string ValorChave(const std::string& L, const std::string& chave) {
    // The first occurrence of the key anywhere in the text counts. Only 200 characters after it
    // are read. "BAUD=19200 DATA=7" gives "7" for DATA.
    const size_t p = L.find(chave);
    if (p == std::string::npos) return {};
    std::string v = Trim(std::string_view(L).substr(p + chave.size(), 200));
    if (!v.empty() && v[0] == '=') v = Trim(std::string_view(v).substr(1));
    const size_t fim = v.find(' ');
    return fim == std::string::npos ? v : v.substr(0, fim);
}

} // namespace

void TVornDeviceSerial::SetParamsString(const std::string& AValue) {
    TVornDevice& dev = Owner();
    // Every key that is absent keeps its default. A setter that throws on a value out of range
    // stops the parse, and the keys already applied stay applied.
    ValoresPadroes();
    const std::string L = Upper(Trim(AValue));

    if (auto v = ParseInt(ValorChave(L, "BAUD"))) SetBaud(*v);

    const std::string paridade = ValorChave(L, "PARITY");
    // Only a value starting with E, M, N, O or S changes parity; N reaches the default branch and
    // gives none.
    if (!paridade.empty() && std::string_view("EMNOS").find(paridade[0]) != std::string_view::npos) {
        switch (paridade[0]) {
        case 'E':
            SetParity(pEven);
            break;
        case 'M':
            SetParity(pMark);
            break;
        case 'O':
            SetParity(pOdd);
            break;
        case 'S':
            SetParity(pSpace);
            break;
        default:
            SetParity(pNone);
            break;
        }
    }

    if (auto v = ParseInt(ValorChave(L, "DATA"))) SetData(*v);

    const std::string stop = ValorChave(L, "STOP");
    if (stop == "1")
        SetStop(s1);
    else if (stop == "1,5")
        SetStop(s1eMeio);
    else if (stop == "2")
        SetStop(s2);

    // The flags are applied before HANDSHAKE, so an explicit HANDSHAKE wins: "SOFTFLOW
    // HANDSHAKE=RTS/CTS" ends with RTS/CTS.
    SetHardFlow(L.find("HARDFLOW") != std::string::npos);
    SetSoftFlow(L.find("SOFTFLOW") != std::string::npos);

    const std::string hs = ValorChave(L, "HANDSHAKE");
    if (hs == "XON/XOFF")
        SetHandShake(hsXON_XOFF);
    else if (hs == "DTR/DSR")
        SetHandShake(hsDTR_DSR);
    else if (hs == "RTS/CTS")
        SetHandShake(hsRTS_CTS);

    if (auto v = ParseInt(ValorChave(L, "MAXBANDWIDTH"))) dev.SetMaxBandwidth(*v);
    if (auto v = ParseInt(ValorChave(L, "SENDBYTESCOUNT"))) dev.SetSendBytesCount(*v);
    if (auto v = ParseInt(ValorChave(L, "SENDBYTESINTERVAL"))) dev.SetSendBytesInterval(*v);
}

void TVornDeviceSerial::AcharPortasSeriais(TVornStringList& AStringList, int UltimaPorta) {
    GravaLog("AcharPortasSeriais(" + std::to_string(UltimaPorta) + ")");
    // Each candidate is opened, checked and closed again. Numbers above 64 give an empty path,
    // fail to open and are skipped.
    for (int n = 1; n <= UltimaPorta; ++n) {
        const std::string porta = "COM" + std::to_string(n);
        const std::string caminho = CaminhoDispositivo(porta, fPastaDispositivos);
        // The device's own open port keeps its lock: probing it only finds it in use.
        const int fd = AbrirDispositivo(caminho);
        if (fd < 0) continue;
        const int e = VerificarPorta(fd);
        ::close(fd);
        // Only a port passing every check is listed; a busy, non-serial or hardware-less port is
        // silently left out.
        if (e == 0) AStringList.Add(porta);
    }
}
