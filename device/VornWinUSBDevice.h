#pragma once
// USB printers and USB serial adapters: their identification list, their enumeration through libudev,
// and the open, write, read and close of one device node.
//
// What is found, and through which class (the udev subsystem, kept in ClassGUID):
//   VORN_USB_CLASS_PRINTER  "usbmisc"  the kernel's USB printer nodes, /dev/usb/lp*
//   VORN_USB_CLASS_SERIAL   "tty"      USB serial adapters, /dev/ttyUSB* and /dev/ttyACM*
//   VORN_USB_CLASS_DEVICE   "usb"      any USB device (FindUSBKnownDevices: listed vendors only)
// For each device: vendor and product numbers, a friendly name (the device's manufacturer and product
// strings, or the names udev gives it), its location on the bus (USBPort, e.g. "1-1.2"), the node to
// open (DeviceInterface) and the identity of the physical device (GUID: its sysfs path), which lets
// the known-device pass skip a device already found as printer or serial adapter.
//
// A serial adapter's friendly name ends with the port text the serial transport knows it by, in
// parentheses: "USB Serial Port (COM33)" for /dev/ttyUSB0 (COM33-COM48 are /dev/ttyUSB0-15,
// COM49-COM64 are /dev/ttyACM0-15). FindCOMPortInDeviceName takes it out again, so detection can hand
// the adapter to the serial transport; an adapter beyond those numbers gets no port text and is
// driven through its node.
//
// Writes and reads are bounded by a time-out (poll); a write that does not drain in time fails with
// "Erro TimeOut, ao enviar %d bytes para USB".

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/VornBufferLeitura.h"
#include "device/VornDescritor.h"
#include "device/VornDeviceTypes.h"

inline constexpr const char* VORN_USB_CLASS_PRINTER = "usbmisc";
inline constexpr const char* VORN_USB_CLASS_SERIAL = "tty";
inline constexpr const char* VORN_USB_CLASS_DEVICE = "usb";

// The texts embedded in the program, by name without regard to case ("VornUSBID": the USB
// identification list); empty for an unknown name.
std::string_view VornResourceText(std::string_view AName);

// The USB identification list: vendor names, and per product its model, kind and printer language.
// INI text; read from FileName when that file exists, else from the embedded resource.
class TVornUSBIDDataBase {
public:
    TVornUSBIDDataBase();

    // Clears, then reads FileName when set and present, else the resource. True when a list was read.
    bool Load();
    void LoadFromFile(const std::string& AFileName);
    void LoadFromResource(const std::string& AResourceName);
    void LoadFromText(std::string_view AText);
    void Clear();
    bool Loaded() const { return fLoaded; }

    // Default: the program's folder + "VornUSBID.ini". Setting another non-empty name that does not
    // exist fails ("Arquivo: %s não encontrado"); otherwise the list is read again.
    const std::string& FileName() const { return fFileName; }
    void SetFileName(const std::string& AValue);
    const std::string& ResourceName() const { return fResourceName; }
    void SetResourceName(const std::string& AValue) { fResourceName = AValue; }

    // Looks a device up by its vendor and product numbers (hexadecimal text). The four outputs are
    // cleared first; true when a vendor name or a model was found.
    bool FindDeviceByID(const std::string& AVendorID, const std::string& AProductID,
                        TVornUSBHardwareType& ADeviceKind, int& AVornProtocol, std::string& AProductModel,
                        std::string& AVendorName);
    // A value of the list; keys and sections without regard to case; empty when missing.
    std::string ReadString(const std::string& ASection, const std::string& AKey);

private:
    std::map<std::string, std::map<std::string, std::string>> fIni;
    std::string fFileName;
    std::string fResourceName = "VornUSBID";
    bool fLoaded = false;
};

class TVornUSBWinDeviceList;

// One device found.
class TVornUSBWinDevice {
public:
    explicit TVornUSBWinDevice(TVornUSBWinDeviceList* AOwner);

    int VornProtocol();
    TVornUSBHardwareType DeviceKind();
    const std::string& VendorName();
    const std::string& ProductModel();
    // Hexadecimal text only (empty allowed), kept in lower case; other text fails with
    // "VendorID inválido [..]" / "ProductID inválido [..]".
    const std::string& VendorID() const { return fVendorID; }
    void SetVendorID(const std::string& AValue);
    const std::string& ProductID() const { return fProductID; }
    void SetProductID(const std::string& AValue);

    const std::string& ClassGUID() const { return fClassGUID; }
    void SetClassGUID(const std::string& AValue);
    const std::string& GUID() const { return fGUID; }
    void SetGUID(const std::string& AValue);
    const std::string& FrendlyName() const { return fFrendlyName; }
    void SetFrendlyName(const std::string& AValue) { fFrendlyName = AValue; }
    const std::string& HardwareID() const { return fHardwareID; }
    void SetHardwareID(const std::string& AValue) { fHardwareID = AValue; }
    const std::string& DeviceInterface() const { return fDeviceInterface; }
    void SetDeviceInterface(const std::string& AValue) { fDeviceInterface = AValue; }
    const std::string& USBPort() const { return fUSBPort; }
    void SetUSBPort(const std::string& AValue) { fUSBPort = AValue; }

    // The name from the identification list: "Zebra, GC420t", "Elgin, L42"; vendor + ", " + product
    // numbers for a device not in the list.
    std::string DeviceVornName();
    // DeviceVornName, or the friendly name for a device not in the list that has one.
    std::string DeviceName();

private:
    void LoadDescriptions();

    int fVornProtocol = 0;
    std::string fClassGUID;
    TVornUSBHardwareType fDeviceKind = htUnknown;
    std::string fFrendlyName;
    std::string fGUID;
    std::string fHardwareID;
    TVornUSBWinDeviceList* fpOwner;
    std::string fDeviceInterface;
    std::string fProductID;
    std::string fProductModel;
    std::string fUSBPort;
    std::string fVendorID;
    std::string fVendorName;
    bool fDescriptionsLoaded = false;
};

// The devices found, owned, and the identification list that names them.
class TVornUSBWinDeviceList {
public:
    TVornUSBWinDeviceList() = default;
    TVornUSBWinDeviceList(const TVornUSBWinDeviceList&) = delete;
    TVornUSBWinDeviceList& operator=(const TVornUSBWinDeviceList&) = delete;

    TVornUSBWinDevice& New(const std::string& AVendorID, const std::string& AProductID);
    // Index of the first device whose GUID is AGUID (any case), -1 when none.
    int FindDeviceByGUID(const std::string& AGUID) const;
    // -1 for an empty list; 0 for an empty name; otherwise the first device whose DeviceName begins
    // with ADeviceName, without regard to case and with the serial port texts left out of both
    // (DeviceNameWithoutCOMPort); -1 when none.
    int FindDeviceByDescription(const std::string& ADeviceName);

    int Count() const { return static_cast<int>(fItems.size()); }
    TVornUSBWinDevice& Items(int AIndex) const { return *fItems.at(static_cast<size_t>(AIndex)); }
    void Delete(int AIndex) { fItems.erase(fItems.begin() + AIndex); }
    void Clear() { fItems.clear(); }
    TVornUSBIDDataBase& Database() { return fDatabase; }

private:
    std::vector<std::unique_ptr<TVornUSBWinDevice>> fItems;
    TVornUSBIDDataBase fDatabase;
};

// Log hook of the USB layer: the message, and a flag the hook sets when it took the message over.
using TVornUSBLog = std::function<void(const std::string& AMessage, bool& Handled)>;

// Enumeration, open, write, read and close of one USB device.
class TVornUSBWinDeviceAPI {
public:
    TVornUSBWinDeviceAPI() = default;
    ~TVornUSBWinDeviceAPI();
    TVornUSBWinDeviceAPI(const TVornUSBWinDeviceAPI&) = delete;
    TVornUSBWinDeviceAPI& operator=(const TVornUSBWinDeviceAPI&) = delete;

    // Empties the list (nullptr: the own list), then adds the printer class nodes, the serial
    // adapters and the known devices, in this order. Number of devices in the list.
    int FindUSBPrinters(TVornUSBWinDeviceList* ADeviceList = nullptr);
    // Adds the USB devices of listed vendors whose kind is HardwareType (any, when htUnknown) and that
    // are not in the list yet. Number added.
    int FindUSBKnownDevices(TVornUSBWinDeviceList* ADeviceList = nullptr);
    // Adds the USB devices found through one class (a VORN_USB_CLASS_* name); DeviceSufix is appended
    // to each node. Number added; -1 when the enumeration cannot run.
    int FindUSBDevicesByGUID(const std::string& AGUID, TVornUSBWinDeviceList* ADeviceList = nullptr,
                             const std::string& DeviceSufix = "");

    // Opens a device: "USB:" + device name (prefix, any case; "USB:" alone = the first device), a
    // device name, or a node path.
    void Connect(const std::string& AInterfaceName);
    void Close();
    // Discards what waits in both directions.
    void Purge();
    // Writes all of AData within the time-out (0 = TimeOut); the number of bytes written.
    int SendData(const std::string& AData, int ATimeout = 0);
    // One write of a prefix of AData, waiting at most AEsperaMs for room: the count written, 0 when
    // there was none. An error names APedaco, the size of the piece being sent.
    int EscreverAlgo(std::string_view AData, int AEsperaMs, size_t APedaco);
    // Discards what was written and not yet sent (a serial adapter's queue).
    void DescartarSaida();
    // Reads bounded by the time-out (0 = TimeOut); a time-out returns what arrived. What a count or
    // terminator read received beyond its answer stays in a buffer; a packet read returns that first.
    std::string ReceivePacket(int ATimeOut = 0);
    std::string ReceiveNumBytes(int BytesToRead, int ATimeout = 0);
    std::string ReceiveTerminated(const std::string& ATerminator, int ATimeOut = 0);

    bool Active() const { return fHandle.Aberto(); }
    const std::string& InterfaceName() const { return fInterfaceName; }
    TVornUSBWinDeviceList& DeviceList() { return fDeviceList; }
    // The selected device, -1 for none; an index beyond the list fails.
    int DeviceIndex() const { return fDeviceIndex; }
    void SetDeviceIndex(int AValue);
    int TimeOut() const { return fTimeOut; }
    void SetTimeOut(int AValue) { fTimeOut = AValue; }
    // The kind of device the caller looks for (the label component asks for label printers).
    TVornUSBHardwareType HardwareType() const { return fHardwareType; }
    void SetHardwareType(TVornUSBHardwareType AValue) { fHardwareType = AValue; }
    const std::string& LogFile() const { return fLogFile; }
    void SetLogFile(const std::string& AValue) { fLogFile = AValue; }
    const TVornUSBLog& OnLog() const { return fOnLog; }
    void SetOnLog(TVornUSBLog AValue) { fOnLog = std::move(AValue); }

    void DoLog(const std::string& AMessage, bool Translate = false, bool AddTimeStamp = true);

private:
    int Prazo(int ATimeOut) const { return ATimeOut == 0 ? fTimeOut : ATimeOut; }
    void CheckOpen() const;
    // One read from the node: whatever arrives first within the time-out.
    std::string LerPacote(int ATimeOut);
    void PurgeRX();
    void PurgeTX();

    TVornUSBWinDeviceList fDeviceList;
    TVornDescritor fHandle;
    std::string fInterfaceName;
    int fDeviceIndex = -1;
    int fTimeOut = 1000;
    TVornBufferLeitura fBuffer;
    std::string fLogFile;
    TVornUSBLog fOnLog;
    TVornUSBHardwareType fHardwareType = htUnknown;
};

// The serial port text in a device name: "COM3" of "USB Serial Port (COM3)"; empty when none.
std::string FindCOMPortInDeviceName(const std::string& ADeviceName);
// The name with every occurrence of its serial port text replaced by "VCOM"; unchanged when none.
std::string DeviceNameWithoutCOMPort(const std::string& ADeviceName);
