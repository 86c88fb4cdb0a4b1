#include "device/VornDeviceBlueTooth.h"

#include <stdexcept>

TVornDeviceBlueTooth::TVornDeviceBlueTooth(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

void TVornDeviceBlueTooth::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    DoException(std::runtime_error("Transporte TVornDeviceBlueTooth não implementado nesta versão"));
}

void TVornDeviceBlueTooth::EnviaString(const std::string&) {
    DoException(std::runtime_error("Transporte TVornDeviceBlueTooth não implementado nesta versão"));
}

void TVornDeviceBlueTooth::AcharPortasBlueTooth(TVornStringList&, bool) {
    GravaLog("AcharPortasBlueTooth");
}
