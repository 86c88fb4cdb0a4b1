#pragma once
// USB printer transport: "USB:" + device name, or a USB device interface path.
//
// The USB input and output are not written yet: activation and sending fail with a clear message,
// the port search and the kind detection find no device.

#include <string>
#include <vector>

#include "device/VornDeviceClass.h"
#include "device/VornWinUSBDevice.h"
#include "util/VornUtilBase.h"

class TVornDeviceWinUSB : public TVornDeviceClass {
public:
    explicit TVornDeviceWinUSB(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceWinUSB"; }

    int GetTimeOutMilissegundos() override { return fAPI.TimeOut(); }
    void SetTimeOutMilissegundos(int AValue) override { fAPI.SetTimeOut(AValue); }
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void EnviaString(const std::string& AString) override;

    TVornUSBWinDeviceAPI& WinUSB() { return fAPI; }

    // Appends "USB:" + device name for every USB printer found.
    void AcharPortasUSB(TVornStringList& AStringList);
    // Looks for the device behind APorta; when found, sets TipoHardware and ProtocoloVorn (and may
    // switch the front's port to the serial port the device carries). Otherwise changes nothing.
    void DetectarTipoEProtocoloDispositivoUSB(const std::string& APorta, TVornUSBHardwareType& TipoHardware,
                                              int& ProtocoloVorn);

private:
    TVornUSBWinDeviceAPI fAPI;
};
