#pragma once
// Serial transport. It keeps the serial line settings of the device (the front's Baud, Data, Parity,
// Stop, HandShake, SoftFlow and HardFlow read and write them here, whichever transport is active) and
// builds and reads the parameters string.
//
// Port texts: "COM1".."COM64", "\\.\COMn", and device paths (/dev/ttyS0, /dev/ttyUSB0, /dev/pts/3, ...).
// COMn names a fixed device: COM1-COM32 are /dev/ttyS0-/dev/ttyS31, COM33-COM48 are
// /dev/ttyUSB0-/dev/ttyUSB15 and COM49-COM64 are /dev/ttyACM0-/dev/ttyACM15 (CaminhoDispositivo).
//
// The port input and output are not written yet: activation and sending fail with a clear message,
// and the port search finds nothing.

#include <functional>
#include <string>
#include <vector>

#include "device/VornDeviceClass.h"
#include "device/VornDeviceTypes.h"
#include "util/VornUtilBase.h"

// Status callback of the serial port (reason code and value text).
using TVornHookSerialStatus = std::function<void(int Reason, const std::string& Value)>;

class TVornDeviceSerial : public TVornDeviceClass {
public:
    explicit TVornDeviceSerial(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceSerial"; }

    int GetMaxSendBandwidth() override { return fMaxSendBandwidth; }
    int GetTimeOutMilissegundos() override { return fDeadlockTimeout; }
    void SetMaxSendBandwidth(int AValue) override { fMaxSendBandwidth = AValue; }
    void SetTimeOutMilissegundos(int AValue) override { fDeadlockTimeout = AValue; }
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void EnviaString(const std::string& AString) override;

    // The device path of a serial port text: "COMn" and "\\.\COMn" through the table above (empty for
    // a number outside 1 to 64), any other text unchanged.
    static std::string CaminhoDispositivo(const std::string& APorta);
    // The "COMn" text of a device path of the table above; empty for any other path.
    static std::string PortaCOM(const std::string& ACaminho);

    // Settings.
    void ValoresPadroes();
    int Baud() const { return fBaud; }
    void SetBaud(int AValue);
    int Data() const { return fData; }
    void SetData(int AValue);
    TVornSerialParity Parity() const;
    void SetParity(TVornSerialParity AValue);
    TVornSerialStop Stop() const { return static_cast<TVornSerialStop>(fStop); }
    void SetStop(TVornSerialStop AValue);
    TVornHandShake HandShake() const { return fHandShake; }
    void SetHandShake(TVornHandShake AValue);
    bool HardFlow() const { return fHardFlow; }
    void SetHardFlow(bool AValue);
    bool SoftFlow() const { return fSoftFlow; }
    void SetSoftFlow(bool AValue);
    // Send time-out of the port, in milliseconds.
    int DeadlockTimeout() const { return fDeadlockTimeout; }
    void SetDeadlockTimeout(int AValue) { fDeadlockTimeout = AValue; }
    const TVornHookSerialStatus& OnStatus() const { return fOnStatus; }
    void SetOnStatus(TVornHookSerialStatus AValue) { fOnStatus = std::move(AValue); }

    // Applies the settings to the open port.
    void ConfigurarSerial();

    // The parameters string: every item, or only those that differ from the defaults.
    std::string ParametrosSerial(bool ApenasExcecoes);
    std::string GetParamsString() { return ParametrosSerial(true); }
    void SetParamsString(const std::string& AValue);

    // Appends "COMn" for every usable port up to UltimaPorta.
    void AcharPortasSeriais(TVornStringList& AStringList, int UltimaPorta);

private:
    bool fHardFlow = false;
    bool fSoftFlow = false;
    TVornHandShake fHandShake = hsNenhum;
    char fParity = 'N';
    int fData = 8;
    int fBaud = 9600;
    int fStop = 0;
    int fDeadlockTimeout = 3000;
    int fMaxSendBandwidth = 0;
    TVornHookSerialStatus fOnStatus;
};
