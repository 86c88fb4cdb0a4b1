#include "device/VornDeviceTCP.h"

#include <stdexcept>

TVornDeviceTCP::TVornDeviceTCP(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

void TVornDeviceTCP::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    DoException(std::runtime_error("Transporte TVornDeviceTCP não implementado nesta versão"));
}

void TVornDeviceTCP::EnviaString(const std::string&) {
    DoException(std::runtime_error("Transporte TVornDeviceTCP não implementado nesta versão"));
}
