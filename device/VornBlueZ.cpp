/*
 * Opens RFCOMM stream sockets to Bluetooth devices and queries BlueZ over D-Bus through sd-bus.
 * The D-Bus connection is opened lazily by Barramento and kept in fBus until SetBusAddress or
 * destruction closes it. Enabled, Enable and PairedDevices each re-read BlueZ's whole object tree
 * through LerObjetos, so nothing about adapters or devices is cached between calls. CreateSocket
 * hands out RFCOMM sockets only for the serial port profile, whose Connect opens the link.
 */
#include "device/VornBlueZ.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "device/VornDeviceText.h"

using namespace vorn_device;

namespace {

// The kernel's RFCOMM address (linux/bluetooth headers are not needed for these three numbers).
constexpr int kAfBluetooth = 31;
constexpr int kBtProtoRfcomm = 3;
// Mirrors the kernel's RFCOMM address layout; connect is given sizeof this struct, so field order
// and types must stay as they are.
struct SockaddrRc {
    sa_family_t rc_family;
    uint8_t rc_bdaddr[6]; // least significant byte first
    uint8_t rc_channel;
};

// Accepts only "XX:XX:XX:XX:XX:XX" (17 characters, hex pairs) and stores the pairs reversed, so
// "00:11:22:33:44:55" gives bd[0] = 0x55 and bd[5] = 0x00.
bool LerEndereco(const std::string& texto, uint8_t (&bd)[6]) {
    if (texto.size() != 17) return false;
    for (int i = 0; i < 6; ++i) {
        const std::string parte = texto.substr(static_cast<size_t>(i) * 3, 2);
        if (i < 5 && texto[static_cast<size_t>(i) * 3 + 2] != ':') return false;
        char* fim = nullptr;
        const long v = std::strtol(parte.c_str(), &fim, 16);
        // Both characters of the pair must be consumed by strtol, so a single digit or a non-hex
        // character fails the whole address.
        if (fim != parte.c_str() + 2) return false;
        bd[5 - i] = static_cast<uint8_t>(v);
    }
    return true;
}

// These two holders free the reply and the error on every early return in LerObjetos.
struct Mensagem {
    sd_bus_message* m = nullptr;
    ~Mensagem() { sd_bus_message_unref(m); }
};

struct Erro {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    ~Erro() { sd_bus_error_free(&e); }
};

} // namespace

// The socket is non-blocking, so connect normally reports EINPROGRESS and the wait happens in
// poll, bounded by the timeout; SO_ERROR then gives the real outcome. fHandle is replaced only on
// success; on any throw the new descriptor closes with the local holder, and the old one was
// already closed.
void TVornRfcommSocket::Connect(int ATimeOutMilissegundos) {
    Close();
    SockaddrRc a{};
    a.rc_family = kAfBluetooth;
    a.rc_channel = static_cast<uint8_t>(fChannel);
    if (!LerEndereco(fAddress, a.rc_bdaddr))
        throw std::runtime_error("Endereço BlueTooth inválido [" + fAddress + "]");
    TVornDescritor socket(::socket(kAfBluetooth, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, kBtProtoRfcomm));
    const int fd = socket.Get();
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket RFCOMM");
    int erro = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        erro = errno;
        if (erro == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, ATimeOutMilissegundos);
            socklen_t len = sizeof erro;
            // A poll result of zero means the timeout ran out before the socket became writable.
            if (r == 0)
                erro = ETIMEDOUT;
            else if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &len) != 0)
                erro = errno;
        }
    }
    if (erro != 0) throw std::system_error(erro, std::generic_category(), "connect RFCOMM " + fAddress);
    fHandle = std::move(socket);
}

// ---- BlueZ over D-Bus -------------------------------------------------------------------------

struct TVornBlueZManager::Objetos {
    std::string adaptador; // object path of the first adapter, empty when none
    bool ligado = false;
    std::vector<TVornBluetoothDevice> pareados;
};

TVornBlueZManager::~TVornBlueZManager() {
    if (fBus) sd_bus_flush_close_unref(fBus);
}

// Closing the old connection here makes the next Barramento call connect to the new address.
void TVornBlueZManager::SetBusAddress(const std::string& AValue) {
    if (fBus) sd_bus_flush_close_unref(fBus);
    fBus = nullptr;
    fBusAddress = AValue;
}

// An empty address means the system bus; otherwise a client connection to the given address. On
// failure fBus stays null, so the next call tries again.
sd_bus* TVornBlueZManager::Barramento() {
    if (fBus) return fBus;
    sd_bus* b = nullptr;
    int r;
    if (fBusAddress.empty()) {
        r = sd_bus_open_system(&b);
    } else {
        r = sd_bus_new(&b);
        if (r >= 0) r = sd_bus_set_address(b, fBusAddress.c_str());
        if (r >= 0) r = sd_bus_set_bus_client(b, 1);
        if (r >= 0) r = sd_bus_start(b);
    }
    if (r < 0) {
        sd_bus_unref(b);
        return nullptr;
    }
    fBus = b;
    return fBus;
}

// Reads the objects BlueZ manages: a{oa{sa{sv}}}. Any failure gives what was read so far.
TVornBlueZManager::Objetos TVornBlueZManager::LerObjetos() {
    Objetos r;
    sd_bus* bus = Barramento();
    if (!bus) return r;
    Erro erro;
    Mensagem resposta;
    if (sd_bus_call_method(bus, "org.bluez", "/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects",
                           &erro.e, &resposta.m, "") < 0)
        return r;
    sd_bus_message* m = resposta.m;
    // The reply nests containers four deep; each enter below is paired with an exit, and any
    // failed step returns the partial result.
    if (sd_bus_message_enter_container(m, 'a', "{oa{sa{sv}}}") <= 0) return r;
    while (sd_bus_message_enter_container(m, 'e', "oa{sa{sv}}") > 0) {
        const char* caminho = nullptr;
        if (sd_bus_message_read(m, "o", &caminho) < 0 ||
            sd_bus_message_enter_container(m, 'a', "{sa{sv}}") <= 0)
            return r;
        while (sd_bus_message_enter_container(m, 'e', "sa{sv}") > 0) {
            const char* interface = nullptr;
            if (sd_bus_message_read(m, "s", &interface) < 0 ||
                sd_bus_message_enter_container(m, 'a', "{sv}") <= 0)
                return r;
            const std::string iface = interface;
            TVornBluetoothDevice d;
            std::string alias;
            bool pareado = false, ligado = false;
            while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
                const char* nome = nullptr;
                if (sd_bus_message_read(m, "s", &nome) < 0) return r;
                const std::string prop = nome;
                char tipo = 0;
                const char* conteudo = nullptr;
                if (sd_bus_message_peek_type(m, &tipo, &conteudo) < 0) return r;
                const std::string assinatura = conteudo ? conteudo : "";
                int lido = 0;
                // Only these properties with the expected signature are read; every other variant
                // is skipped so the read cursor stays on the next dict entry.
                if (assinatura == "s" && (prop == "Name" || prop == "Alias" || prop == "Address")) {
                    const char* s = nullptr;
                    lido = sd_bus_message_read(m, "v", "s", &s);
                    if (lido >= 0) (prop == "Name" ? d.Name : prop == "Alias" ? alias : d.Address) = s;
                } else if (assinatura == "u" && prop == "Class") {
                    lido = sd_bus_message_read(m, "v", "u", &d.ClassOfDevice);
                } else if (assinatura == "b" && (prop == "Paired" || prop == "Powered")) {
                    int b = 0;
                    lido = sd_bus_message_read(m, "v", "b", &b);
                    (prop == "Paired" ? pareado : ligado) = b != 0;
                } else {
                    lido = sd_bus_message_skip(m, "v");
                }
                // Leaves the "sv" dict entry once its variant has been read or skipped.
                if (lido < 0 || sd_bus_message_exit_container(m) < 0) return r;
            }
            // The first exit leaves the property array, the second the interface's dict entry.
            if (sd_bus_message_exit_container(m) < 0 || sd_bus_message_exit_container(m) < 0) return r;
            // Only the first adapter met is kept, with its Powered value; later adapters are
            // ignored.
            if (iface == "org.bluez.Adapter1" && r.adaptador.empty()) {
                r.adaptador = caminho;
                r.ligado = ligado;
            } else if (iface == "org.bluez.Device1" && pareado) {
                // A paired device without Name takes its Alias.
                if (d.Name.empty()) d.Name = alias;
                r.pareados.push_back(d);
            }
        }
        // Leaves the interface array and then the object's dict entry.
        if (sd_bus_message_exit_container(m) < 0 || sd_bus_message_exit_container(m) < 0) return r;
    }
    return r;
}

bool TVornBlueZManager::Enabled() {
    return LerObjetos().ligado;
}

void TVornBlueZManager::Enable() {
    const Objetos o = LerObjetos();
    // Nothing is sent when there is no adapter or it is already powered.
    if (o.adaptador.empty() || o.ligado) return;
    Erro erro;
    // The call's result is not checked; a caller can read Enabled afterwards to see whether the
    // adapter came on.
    sd_bus_set_property(Barramento(), "org.bluez", o.adaptador.c_str(), "org.bluez.Adapter1", "Powered",
                        &erro.e, "b", 1);
}

std::vector<TVornBluetoothDevice> TVornBlueZManager::PairedDevices() {
    return LerObjetos().pareados;
}

std::unique_ptr<TVornBluetoothSocket> TVornBlueZManager::CreateSocket(const TVornBluetoothDevice& ADevice,
                                                                      const std::string& AUUID, bool) {
    // Only the serial port profile is offered, on its usual channel.
    if (!EqualsNoCase(AUUID, VORN_BLUETOOTH_SPP_UUID) || ADevice.Address.empty()) return nullptr;
    return std::make_unique<TVornRfcommSocket>(ADevice.Address, 1);
}
