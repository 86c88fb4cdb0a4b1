#pragma once
// Bluetooth transport: "BTH:" + the name of a paired device (a prefix, without regard to case), over a
// serial-port-profile (RFCOMM) link.
//
// The system's Bluetooth service sits behind TVornBluetoothManager: the paired devices with their name
// and class of device, enabling the adapter, and the link socket. The transport creates the BlueZ
// manager (VornBlueZ.h); a host or a test may hand it another one.
//
// A job is followed by a pause long enough for the printer to take the bytes in (len / 9.6 ms, at
// least 100 ms). An input/output error of the link while sending (a std::system_error from the
// socket) reconnects and sends again, up to five times in a job; other failures reach the caller.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/VornBufferLeitura.h"
#include "device/VornDescritor.h"
#include "device/VornDeviceClass.h"
#include "util/VornUtilBase.h"

// The serial port profile.
inline constexpr const char* VORN_BLUETOOTH_SPP_UUID = "00001101-0000-1000-8000-00805F9B34FB";

// A paired device as the Bluetooth service lists it.
struct TVornBluetoothDevice {
    std::string Name;
    std::string Address;        // "00:11:22:33:44:55"
    uint32_t ClassOfDevice = 0; // the major service and device class bits
};

// A client link to one device, over a stream file descriptor. Send and Receive raise
// std::system_error for an input/output error of the link.
class TVornBluetoothSocket {
public:
    TVornBluetoothSocket() = default;
    virtual ~TVornBluetoothSocket();
    TVornBluetoothSocket(const TVornBluetoothSocket&) = delete;
    TVornBluetoothSocket& operator=(const TVornBluetoothSocket&) = delete;

    // Opens the link within the time-out (milliseconds); raises when it cannot.
    virtual void Connect(int ATimeOutMilissegundos) = 0;
    bool IsConnected() const { return fHandle.Aberto(); }
    // Writes every byte within the time-out.
    void Send(std::string_view ABytes, int ATimeOutMilissegundos);
    // What arrives first within the time-out; empty when nothing came.
    std::string Receive(int ATimeOutMilissegundos);
    void Close();

protected:
    TVornDescritor fHandle;
};

// The system's Bluetooth service.
class TVornBluetoothManager {
public:
    virtual ~TVornBluetoothManager() = default;
    virtual bool Enabled() = 0;
    // Switches the adapter on; no error when there is none.
    virtual void Enable() = 0;
    // The paired devices, in the service's order; empty when there is no Bluetooth service.
    virtual std::vector<TVornBluetoothDevice> PairedDevices() = 0;
    // A link to ADevice for the service AUUID, not yet connected; nullptr when none can be made.
    virtual std::unique_ptr<TVornBluetoothSocket> CreateSocket(const TVornBluetoothDevice& ADevice,
                                                               const std::string& AUUID, bool ASecure) = 0;
    int SocketTimeOut() const { return fSocketTimeOut; }
    void SetSocketTimeOut(int AValue) { fSocketTimeOut = AValue; }

private:
    int fSocketTimeOut = 5000;
};

class TVornDeviceBlueTooth : public TVornDeviceClass {
public:
    explicit TVornDeviceBlueTooth(TVornDevice* AOwner);
    ~TVornDeviceBlueTooth() override;
    std::string_view ClassName() const override { return "TVornDeviceBlueTooth"; }

    int GetTimeOutMilissegundos() override;
    void SetTimeOutMilissegundos(int AValue) override;
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = false) override;

    // The send loop's side (TVornDeviceClass). Each part of a job is sent whole within the time-out;
    // a broken link is reopened and the part sent again, up to five times in a job. The pause for the
    // printer follows the job, once. Without a link the bytes are dropped.
    void IniciarTrabalho() override { fTentativas = 0; }
    size_t Escrever(std::string_view ABytes, int AEsperaMs) override;
    void ConcluirTrabalho() override;
    void LogEnvio() override { GravaLog("  TVornDeviceBlueTooth.EnviaString"); }
    std::string LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador) override;

    // Appends "BTH:" + name of the paired devices, only printers unless TodasPortas.
    void AcharPortasBlueTooth(TVornStringList& AStringList, bool TodasPortas);
    // A printer: the class of device has the imaging bits (0x600).
    static bool IsPrinterDevice(const TVornBluetoothDevice& ABluetoothDevice);
    // The first paired device whose name begins with AName, without regard to case.
    std::unique_ptr<TVornBluetoothDevice> GetBluetoothDevice(const std::string& AName);

    void ConectarSocket();
    void FecharSocket();
    void ReconectarSocket();
    // Reads through the internal buffer; a time-out returns what arrived.
    std::string ReceivePacket(int ATimeOut);
    std::string ReceiveNumBytes(int BytesToRead, int ATimeOut);
    std::string ReceiveTerminated(const std::string& ATerminator, int ATimeOut);

    // The Bluetooth service; may be replaced (nullptr: none).
    TVornBluetoothManager* Manager() const { return fManager.get(); }
    void SetManager(std::unique_ptr<TVornBluetoothManager> AManager);
    TVornBluetoothSocket* Socket() const { return fSocket.get(); }
    const TVornBluetoothDevice* Dispositivo() const { return fDevice.get(); }

private:
    void AtivarBlueTooth();
    // One read from the link, bypassing the buffer.
    std::string LerPacote(int ATimeOut);

    std::unique_ptr<TVornBluetoothManager> fManager;
    std::unique_ptr<TVornBluetoothSocket> fSocket;
    std::unique_ptr<TVornBluetoothDevice> fDevice;
    TVornBufferLeitura fBuffer;
    int fTentativas = 0;
};
