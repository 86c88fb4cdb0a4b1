#pragma once
// The Bluetooth service of the system: BlueZ over the system D-Bus (paired devices, adapter power) and
// RFCOMM sockets to a device's serial port profile.
//
// The serial port profile is taken on RFCOMM channel 1, where label printers offer it. Without a
// system bus or a BlueZ daemon the manager lists no device and enables nothing.

#include <memory>
#include <string>
#include <vector>

#include "device/VornDeviceBlueTooth.h"

struct sd_bus;

// A client RFCOMM link to one device.
class TVornRfcommSocket : public TVornBluetoothSocket {
public:
    TVornRfcommSocket(std::string AAddress, int AChannel)
        : fAddress(std::move(AAddress)), fChannel(AChannel) {}
    // Raises std::system_error when the link cannot be opened (no Bluetooth in the kernel, device out of
    // reach, time-out) and std::runtime_error for an address that is not "XX:XX:XX:XX:XX:XX".
    void Connect(int ATimeOutMilissegundos) override;

private:
    std::string fAddress;
    int fChannel;
};

class TVornBlueZManager : public TVornBluetoothManager {
public:
    TVornBlueZManager() = default;
    ~TVornBlueZManager() override;

    bool Enabled() override;
    void Enable() override;
    std::vector<TVornBluetoothDevice> PairedDevices() override;
    std::unique_ptr<TVornBluetoothSocket> CreateSocket(const TVornBluetoothDevice& ADevice,
                                                       const std::string& AUUID, bool ASecure) override;

    // The bus to use instead of the system bus (an address as D-Bus writes it); empty: the system bus.
    void SetBusAddress(const std::string& AValue);

private:
    struct Objetos;
    Objetos LerObjetos();
    sd_bus* Barramento();

    sd_bus* fBus = nullptr;
    std::string fBusAddress;
};
