// The BlueZ layer against a private D-Bus daemon on which the test serves a stand-in BlueZ: an adapter
// whose power can be switched and paired and unpaired devices, published through an object manager
// like BlueZ's own.

#include "device/VornBlueZ.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>

#include "TransportSupport.h"
#include "device/VornDevice.h"

using namespace transporte_teste;

extern char** environ;

namespace {

// Backing store for the adapter's Powered property: the vtable reads and writes this int in place,
// so Ligado() sees whatever a client last set over the bus.
struct Adaptador {
    int powered = 0;
};

// One device object on the bus; the string properties are served from these pointers, so they
// point at literals that outlive the bus.
struct Aparelho {
    char* name;
    char* alias;
    char* address;
    uint32_t cls;
    int paired;
};

// With no getter or setter given, sd-bus reads and writes the field at this offset inside the
// object's userdata (&adaptador_); a "b" property is stored as an int.
const sd_bus_vtable kAdaptador[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_WRITABLE_PROPERTY("Powered", "b", nullptr, nullptr, offsetof(Adaptador, powered), 0),
    SD_BUS_VTABLE_END};

// Read-only properties of each device, read from the Aparelho passed as userdata.
const sd_bus_vtable kAparelho[] = {SD_BUS_VTABLE_START(0),
                                   SD_BUS_PROPERTY("Name", "s", nullptr, offsetof(Aparelho, name), 0),
                                   SD_BUS_PROPERTY("Alias", "s", nullptr, offsetof(Aparelho, alias), 0),
                                   SD_BUS_PROPERTY("Address", "s", nullptr, offsetof(Aparelho, address), 0),
                                   SD_BUS_PROPERTY("Class", "u", nullptr, offsetof(Aparelho, cls), 0),
                                   SD_BUS_PROPERTY("Paired", "b", nullptr, offsetof(Aparelho, paired), 0),
                                   SD_BUS_VTABLE_END};

// A private bus daemon plus the stand-in BlueZ service, served from a thread of the test.
class TBlueZFalso {
public:
    // The steps run in order: start the daemon, wait for its socket, connect as a bus client,
    // register the objects, claim org.bluez, then start serving; the objects exist before the name
    // is claimed, so a client that finds org.bluez already finds them.
    TBlueZFalso() {
        const std::string endereco = "--address=unix:path=" + (dir_ / "bus");
        const char* argv[] = {"dbus-daemon", "--session",   endereco.c_str(),
                              "--nofork",    "--nopidfile", nullptr};
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
        const int r =
            posix_spawnp(&daemon_.pid, "dbus-daemon", &acoes, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&acoes);
        if (r != 0) throw std::runtime_error("dbus-daemon could not be started");
        // The daemon creates the socket file some time after the spawn; it is polled every 5 ms
        // for up to 5 seconds.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(dir_ / "bus")) {
            if (std::chrono::steady_clock::now() > limite) throw std::runtime_error("no bus");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        endereco_ = "unix:path=" + (dir_ / "bus");
        // Marking the connection as a bus client makes sd_bus_start do the bus handshake, which is
        // needed before a well-known name can be requested.
        if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, endereco_.c_str()) < 0 ||
            sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0)
            throw std::runtime_error("cannot reach the private bus");
        // An object manager at the root answers GetManagedObjects with the adapter and all four
        // devices, which is how BlueZ publishes its objects.
        sd_bus_add_object_manager(bus_, nullptr, "/");
        sd_bus_add_object_vtable(bus_, nullptr, "/org/bluez/hci0", "org.bluez.Adapter1", kAdaptador,
                                 &adaptador_);
        // The devices sit under the adapter path as dev_0 to dev_3, one per entry of aparelhos_.
        for (size_t i = 0; i < std::size(aparelhos_); ++i) {
            const std::string caminho = "/org/bluez/hci0/dev_" + std::to_string(i);
            sd_bus_add_object_vtable(bus_, nullptr, caminho.c_str(), "org.bluez.Device1", kAparelho,
                                     &aparelhos_[i]);
        }
        if (sd_bus_request_name(bus_, "org.bluez", 0) < 0) throw std::runtime_error("cannot own org.bluez");
        // Messages are handled back to back while any are pending; when none are, the thread waits
        // at most 50000 µs, so parar_ is noticed within about 50 ms.
        servidor_ = std::thread([this] {
            while (!parar_) {
                if (sd_bus_process(bus_, nullptr) > 0) continue;
                sd_bus_wait(bus_, 50000);
            }
        });
    }
    // The thread is joined before the bus is closed because it still uses bus_; the members then
    // go in reverse order, so the daemon is stopped before the temporary directory holding its
    // socket is removed.
    ~TBlueZFalso() {
        parar_ = true;
        servidor_.join();
        sd_bus_flush_close_unref(bus_);
    }
    const std::string& Endereco() const { return endereco_; }
    bool Ligado() const { return adaptador_.powered != 0; }

private:
    // The daemon is stopped even when the set-up fails half-way.
    struct Processo {
        pid_t pid = -1;
        ~Processo() {
            // A pid of -1 means the daemon was never started, so there is nothing to kill.
            if (pid <= 0) return;
            ::kill(pid, SIGTERM);
            int status;
            ::waitpid(pid, &status, 0);
        }
    };
    TempDir dir_;
    Processo daemon_;
    std::string endereco_;
    sd_bus* bus_ = nullptr;
    std::thread servidor_;
    std::atomic<bool> parar_{false};
    Adaptador adaptador_;
    // Three paired devices and one unpaired one (Vizinha); the last has an empty Name and only an
    // Alias.
    Aparelho aparelhos_[4] = {
        {const_cast<char*>("IMPRESSORA-01"), const_cast<char*>("IMPRESSORA-01"),
         const_cast<char*>("00:11:22:33:44:55"), 0x040680, 1},
        {const_cast<char*>("Fone"), const_cast<char*>("Fone"), const_cast<char*>("00:11:22:33:44:56"),
         0x240404, 1},
        {const_cast<char*>("Vizinha"), const_cast<char*>("Vizinha"), const_cast<char*>("00:11:22:33:44:57"),
         0x040680, 0},
        {const_cast<char*>(""), const_cast<char*>("Etiq"), const_cast<char*>("00:11:22:33:44:58"), 0x000600,
         1},
    };
};

} // namespace

TEST(BlueZ, PairedDevicesAndAdapterPowerComeFromTheBus) {
    TBlueZFalso bluez;
    TVornBlueZManager m;
    m.SetBusAddress(bluez.Endereco());

    std::vector<std::string> nomes;
    for (const auto& d : m.PairedDevices())
        nomes.push_back(d.Name + " " + d.Address + " " + std::to_string(d.ClassOfDevice));
    // Sorted, so the comparison does not depend on the order in which the objects come back from
    // the bus.
    std::sort(nomes.begin(), nomes.end());
    // Vizinha is missing because it is not paired, and Etiq appears under its Alias; classes are
    // printed in decimal, e.g. 0x040680 = 4·65536 + 0x680 = 263808.
    EXPECT_EQ(nomes,
              (std::vector<std::string>{"Etiq 00:11:22:33:44:58 1536", "Fone 00:11:22:33:44:56 2360324",
                                        "IMPRESSORA-01 00:11:22:33:44:55 263808"}));

    // The adapter starts with Powered = 0.
    EXPECT_FALSE(m.Enabled());
    m.Enable();
    // Enable wrote Powered through the bus, and the served field shows the change.
    EXPECT_TRUE(bluez.Ligado());
    EXPECT_TRUE(m.Enabled());
}

TEST(BlueZ, TransportFindsThePairedPrinterAndFailsOnlyAtTheLink) {
    TBlueZFalso bluez;
    TVornDevice dev;
    auto m = std::make_unique<TVornBlueZManager>();
    m->SetBusAddress(bluez.Endereco());
    dev.BlueTooth().SetManager(std::move(m));

    TVornStringList portas;
    dev.AcharPortasBlueTooth(portas);
    std::vector<std::string> lista(portas.begin(), portas.end());
    std::sort(lista.begin(), lista.end());
    // Fone is paired but left out, because the default list holds printers only; Vizinha is left
    // out as unpaired.
    EXPECT_EQ(lista, (std::vector<std::string>{"BTH:Etiq", "BTH:IMPRESSORA-01"}));

    // Found and paired; this kernel has no Bluetooth sockets, so the link itself cannot open.
    dev.SetPorta("BTH:impressora");
    // "impressora" matches IMPRESSORA-01 regardless of case, so the error names the device that
    // was found, not the port.
    ExpectRuntimeError([&] { dev.Ativar(); }, "Erro ao conectar com Dispositivo [IMPRESSORA-01]");
    dev.SetPorta("BTH:Vizinha");
    // Vizinha is on the bus but not paired, so it is reported as not found.
    ExpectRuntimeError([&] { dev.Ativar(); }, "Dispositivo [BTH:Vizinha] não encontrado ou não pareado");
}
