#include "device/VornDeviceWinUSB.h"

#include <stdexcept>

TVornDeviceWinUSB::TVornDeviceWinUSB(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

void TVornDeviceWinUSB::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    DoException(std::runtime_error("Transporte TVornDeviceWinUSB não implementado nesta versão"));
}

void TVornDeviceWinUSB::EnviaString(const std::string&) {
    DoException(std::runtime_error("Transporte TVornDeviceWinUSB não implementado nesta versão"));
}

void TVornDeviceWinUSB::AcharPortasUSB(TVornStringList&) {
    GravaLog("AcharPortasUSB");
    fAPI.FindUSBPrinters();
}

void TVornDeviceWinUSB::DetectarTipoEProtocoloDispositivoUSB(const std::string&, TVornUSBHardwareType&,
                                                             int&) {
    fAPI.FindUSBPrinters();
}
