#include "device/VornDeviceHook.h"

#include <stdexcept>

TVornDeviceHook::TVornDeviceHook(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

void TVornDeviceHook::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    DoException(std::runtime_error("Transporte TVornDeviceHook não implementado nesta versão"));
}

void TVornDeviceHook::EnviaString(const std::string&) {
    DoException(std::runtime_error("Transporte TVornDeviceHook não implementado nesta versão"));
}
