#include "device/VornDeviceLPT.h"

#include <stdexcept>

TVornDeviceLPT::TVornDeviceLPT(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

void TVornDeviceLPT::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    DoException(std::runtime_error("Transporte TVornDeviceLPT não implementado nesta versão"));
}

void TVornDeviceLPT::EnviaString(const std::string&) {
    DoException(std::runtime_error("Transporte TVornDeviceLPT não implementado nesta versão"));
}
