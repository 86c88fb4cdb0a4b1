/*
 * Drives a printer over a Bluetooth RFCOMM link. Conectar matches the port text against the
 * manager's paired devices, then creates and connects a serial-port-profile socket. The send
 * loop's Escrever and ConcluirTrabalho push each job through that socket. Reads go through
 * fBuffer, which draws more bytes from the socket via LerPacote. The manager, the chosen device
 * and the socket are owned here, and replacing the manager or disconnecting closes the socket
 * first.
 */
#include "device/VornDeviceBlueTooth.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "device/VornBlueZ.h"
#include "device/VornDevice.h"
#include "device/VornDeviceEnvio.h"
#include "device/VornDeviceText.h"

using namespace vorn_device;
using Relogio = std::chrono::steady_clock;

namespace {

// Milliseconds left until the deadline, never negative, as poll wants: a deadline already passed
// gives 0, so poll only looks and returns at once.
int Restante(Relogio::time_point deadline) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Relogio::now()).count();
    return static_cast<int>(std::max<int64_t>(ms, 0));
}

// Link errors are std::system_error so that Escrever can tell them apart from a time-out, which is
// a plain std::runtime_error, and reconnect only for them.
[[noreturn]] void ErroDeLink(int erro) {
    throw std::system_error(erro, std::generic_category(), "Erro de comunicação com Dispositivo BlueTooth");
}

} // namespace

// ---- Link socket ------------------------------------------------------------------------------

TVornBluetoothSocket::~TVornBluetoothSocket() = default;

void TVornBluetoothSocket::Close() {
    fHandle.Fechar();
}

// Non-blocking send with one overall deadline: each pass writes whatever the socket takes, retries
// at once after EINTR, and only when the socket would block does it wait in poll for room, for the
// time still left.
void TVornBluetoothSocket::Send(std::string_view ABytes, int ATimeOutMilissegundos) {
    if (!fHandle.Aberto()) ErroDeLink(ENOTCONN);
    const auto deadline = Relogio::now() + std::chrono::milliseconds(ATimeOutMilissegundos);
    size_t enviados = 0;
    while (enviados < ABytes.size()) {
        const ssize_t n = ::send(fHandle.Get(), ABytes.data() + enviados, ABytes.size() - enviados,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            enviados += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) ErroDeLink(errno);
        pollfd p{fHandle.Get(), POLLOUT, 0};
        // A timed-out poll raises runtime_error, not system_error, so Escrever passes it on
        // without reconnecting.
        const int r = ::poll(&p, 1, Restante(deadline));
        if (r == 0)
            throw std::runtime_error("Erro TimeOut, ao enviar " + std::to_string(ABytes.size()) +
                                     " bytes para BlueTooth");
    }
}

// One poll and at most one recv of up to 1024 bytes; a time-out or an interrupted poll gives an
// empty string rather than an error.
std::string TVornBluetoothSocket::Receive(int ATimeOutMilissegundos) {
    if (!fHandle.Aberto()) ErroDeLink(ENOTCONN);
    pollfd p{fHandle.Get(), POLLIN, 0};
    const int r = ::poll(&p, 1, std::max(ATimeOutMilissegundos, 0));
    if (r < 0 && errno != EINTR) ErroDeLink(errno);
    if (r <= 0) return {};
    char buf[1024];
    const ssize_t n = ::recv(fHandle.Get(), buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) return std::string(buf, static_cast<size_t>(n));
    if (n == 0) ErroDeLink(ECONNRESET); // the device closed the link
    if (errno == EAGAIN || errno == EINTR) return {};
    ErroDeLink(errno);
}

// ---- Transport --------------------------------------------------------------------------------

TVornDeviceBlueTooth::TVornDeviceBlueTooth(TVornDevice* AOwner)
    : TVornDeviceClass(AOwner), fManager(std::make_unique<TVornBlueZManager>()) {}

TVornDeviceBlueTooth::~TVornDeviceBlueTooth() {
    FecharSocket();
}

// The socket came from the old manager and the device from its list, so both are dropped before it
// is replaced; the next Conectar must look the device up again.
void TVornDeviceBlueTooth::SetManager(std::unique_ptr<TVornBluetoothManager> AManager) {
    FecharSocket();
    fDevice.reset();
    fManager = std::move(AManager);
}

void TVornDeviceBlueTooth::AtivarBlueTooth() {
    // Permission to use Bluetooth is the system's (group membership, policy): nothing to ask here.
    if (fManager && !fManager->Enabled()) fManager->Enable();
}

int TVornDeviceBlueTooth::GetTimeOutMilissegundos() {
    AtivarBlueTooth();
    return fManager ? fManager->SocketTimeOut() : 5000;
}

void TVornDeviceBlueTooth::SetTimeOutMilissegundos(int AValue) {
    AtivarBlueTooth();
    if (fManager) fManager->SetSocketTimeOut(AValue);
}

bool TVornDeviceBlueTooth::IsPrinterDevice(const TVornBluetoothDevice& ABluetoothDevice) {
    return (ABluetoothDevice.ClassOfDevice & 0x600) == 0x600;
}

// Example: a paired device "Imp1" with class 0x1680 is listed as "BTH:Imp1" even without
// TodasPortas, since 0x1680 & 0x600 is 0x600.
void TVornDeviceBlueTooth::AcharPortasBlueTooth(TVornStringList& AStringList, bool TodasPortas) {
    GravaLog("AcharPortasBlueTooth");
    AtivarBlueTooth();
    if (!fManager) return;
    for (const TVornBluetoothDevice& d : fManager->PairedDevices())
        if (TodasPortas || IsPrinterDevice(d)) AStringList.Add("BTH:" + d.Name);
}

std::unique_ptr<TVornBluetoothDevice> TVornDeviceBlueTooth::GetBluetoothDevice(const std::string& AName) {
    AtivarBlueTooth();
    if (!fManager) return nullptr;
    // Both sides go through Upper before the prefix test, so AName "imp" finds a device named
    // "IMP-01"; an empty AName matches the first paired device.
    const std::string procurado = Upper(AName);
    for (const TVornBluetoothDevice& d : fManager->PairedDevices())
        if (Upper(d.Name).substr(0, procurado.size()) == procurado)
            return std::make_unique<TVornBluetoothDevice>(d);
    return nullptr;
}

void TVornDeviceBlueTooth::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    AtivarBlueTooth();
    std::string nome = fpPorta;
    if (Upper(nome.substr(0, 4)) == "BTH:") nome.erase(0, 4);
    fDevice = GetBluetoothDevice(Trim(nome));
    if (!fDevice)
        DoException(std::runtime_error("Dispositivo [" + APorta + "] não encontrado ou não pareado"));
    if (fManager) fManager->SetSocketTimeOut(ATimeOutMilissegundos);
    ConectarSocket();
}

void TVornDeviceBlueTooth::ConectarSocket() {
    if (!fDevice) return;
    FecharSocket();
    std::unique_ptr<TVornBluetoothSocket> s =
        fManager ? fManager->CreateSocket(*fDevice, VORN_BLUETOOTH_SPP_UUID, false) : nullptr;
    if (s) {
        // A failed Connect is only logged; the IsConnected check below turns every failure, thrown
        // or silent, into one error naming the device.
        try {
            s->Connect(fManager->SocketTimeOut());
        } catch (const std::exception& e) {
            GravaLog("  " + VornExceptionClassName(e) + ": " + e.what());
        }
    }
    if (!s || !s->IsConnected())
        DoException(std::runtime_error("Erro ao conectar com Dispositivo [" + fDevice->Name + "]"));
    // Reached only with a connected socket; on failure fSocket stays null from the FecharSocket
    // above.
    fSocket = std::move(s);
}

void TVornDeviceBlueTooth::FecharSocket() {
    if (!fSocket) return;
    fSocket->Close();
    fSocket.reset();
}

void TVornDeviceBlueTooth::Desconectar(bool) {
    FecharSocket();
}

void TVornDeviceBlueTooth::ReconectarSocket() {
    if (!fDevice) return;
    FecharSocket();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ConectarSocket();
}

// AEsperaMs is not used: each part goes out whole within the manager's socket time-out, so the
// call returns the full length or raises.
size_t TVornDeviceBlueTooth::Escrever(std::string_view ABytes, int) {
    if (!fSocket) return ABytes.size();
    const int prazo = fManager ? fManager->SocketTimeOut() : 5000;
    // fTentativas counts reconnects over the whole job and is reset by IniciarTrabalho, so the
    // sixth broken link in one job raises. After a reconnect the whole part is resent from its
    // start, because Send reports no partial count. The system_error handler must stay first,
    // since system_error derives from runtime_error.
    for (;;) {
        try {
            fSocket->Send(ABytes, prazo);
            return ABytes.size();
        } catch (const std::system_error& e) {
            // The link broke (the printer slept, went out of range): open it again and resend.
            if (fTentativas >= 5) DoException(e);
            GravaLog("  " + VornExceptionClassName(e) + ": " + e.what());
            ReconectarSocket();
            ++fTentativas;
        } catch (const std::runtime_error& e) {
            DoException(e);
        }
    }
}

void TVornDeviceBlueTooth::ConcluirTrabalho() {
    if (!fSocket) return;
    // The printer has no flow control on the link: give it time to take the bytes in.
    const uint64_t bytes = fpEnvio ? fpEnvio->Andamento().Escritos : 0;
    // Example: 4800 bytes written give 4800 * 1000 / 9600 = 500 ms; 50 bytes give 5 ms, raised to
    // the 100 ms floor. Escritos comes from the open job in fpEnvio, 0 when there is none.
    const auto pausa = std::max<int64_t>(100, static_cast<int64_t>(bytes) * 1000 / 9600);
    std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
}

std::string TVornDeviceBlueTooth::LeString(int ATimeOutMilissegundos, int NumBytes,
                                           const std::string& Terminador) {
    // A time-out of 0 means 5000 ms. A byte count wins over a terminator, and only with neither is
    // one packet returned; any runtime_error, system_error included, is logged and raised again
    // through DoException.
    const int prazo = ATimeOutMilissegundos == 0 ? 5000 : ATimeOutMilissegundos;
    try {
        if (NumBytes > 0) return ReceiveNumBytes(NumBytes, prazo);
        if (!Terminador.empty()) return ReceiveTerminated(Terminador, prazo);
        return ReceivePacket(prazo);
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
}

std::string TVornDeviceBlueTooth::LerPacote(int ATimeOut) {
    if (!fSocket) return {};
    // Receive returns empty on a time-out or an interrupted poll, so it is called again with the
    // time left until bytes arrive or the deadline passes; with ATimeOut 0 it looks exactly once.
    const auto deadline = Relogio::now() + std::chrono::milliseconds(ATimeOut);
    std::string r;
    do {
        r = fSocket->Receive(Restante(deadline));
    } while (r.empty() && Relogio::now() < deadline);
    return r;
}

std::string TVornDeviceBlueTooth::ReceivePacket(int ATimeOut) {
    return fBuffer.Pacote(ATimeOut, [this](int t) { return LerPacote(t); });
}

std::string TVornDeviceBlueTooth::ReceiveNumBytes(int BytesToRead, int ATimeOut) {
    if (BytesToRead <= 0) return {};
    // Without a link only the bytes already read can answer.
    return fBuffer.Quantidade(static_cast<size_t>(BytesToRead), fSocket ? ATimeOut : 0,
                              [this](int t) { return LerPacote(t); });
}

std::string TVornDeviceBlueTooth::ReceiveTerminated(const std::string& ATerminator, int ATimeOut) {
    if (ATerminator.empty()) return {};
    return fBuffer.Terminado(ATerminator, fSocket ? ATimeOut : 0, [this](int t) { return LerPacote(t); });
}
