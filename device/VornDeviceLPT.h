#pragma once
// Parallel-port and file transport.

#include "device/VornDeviceClass.h"

class TVornDeviceLPT : public TVornDeviceClass {
public:
    explicit TVornDeviceLPT(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceLPT"; }

    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void EnviaString(const std::string& AString) override;
};
