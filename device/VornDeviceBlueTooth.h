#pragma once
// Bluetooth transport: "BTH:" + the name of a paired device, over a serial-port-profile link.
//
// The Bluetooth link is not written yet: activation and sending fail with a clear message and the
// port search finds no device.

#include <string>
#include <vector>

#include "device/VornDeviceClass.h"
#include "util/VornUtilBase.h"

class TVornDeviceBlueTooth : public TVornDeviceClass {
public:
    explicit TVornDeviceBlueTooth(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceBlueTooth"; }

    int GetTimeOutMilissegundos() override { return fTimeOut; }
    void SetTimeOutMilissegundos(int AValue) override { fTimeOut = AValue; }
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void EnviaString(const std::string& AString) override;

    // Appends "BTH:" + name of the paired devices, only printers unless TodasPortas.
    void AcharPortasBlueTooth(TVornStringList& AStringList, bool TodasPortas);

private:
    int fTimeOut = 5000;
};
