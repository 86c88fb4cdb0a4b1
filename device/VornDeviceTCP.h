#pragma once
// TCP transport.

#include "device/VornDeviceClass.h"

class TVornDeviceTCP : public TVornDeviceClass {
public:
    explicit TVornDeviceTCP(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceTCP"; }

    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void EnviaString(const std::string& AString) override;
};
