#include "device/VornDeviceClass.h"

#include <stdexcept>

#include "device/VornDevice.h"

TVornDeviceClass::TVornDeviceClass(TVornDevice* AOwner) : fpOwner(AOwner) {
    if (!AOwner) throw std::runtime_error("Dono de TVornDeviceClass deve ser TVornDevice");
}

void TVornDeviceClass::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    GravaLog("   " + std::string(ClassName()) + ".Conectar(" + APorta + ", " +
             std::to_string(ATimeOutMilissegundos) + ")");
    fpPorta = APorta;
}

void TVornDeviceClass::Desconectar(bool IgnorarErros) {
    GravaLog("   " + std::string(ClassName()) + ".Desconectar(" + (IgnorarErros ? "True" : "False") + ")");
}

void TVornDeviceClass::EnviaByte(uint8_t AByte) {
    EnviaString(std::string(1, static_cast<char>(AByte)));
}

std::string TVornDeviceClass::LeString(int, int, const std::string&) {
    return {};
}

uint8_t TVornDeviceClass::LeByte(int ATimeOutMilissegundos) {
    const std::string s = LeString(ATimeOutMilissegundos, 1, "");
    return s.empty() ? 0 : static_cast<uint8_t>(s[0]);
}

void TVornDeviceClass::Limpar() {
    while (!LeString(100, 0, "").empty()) {
    }
}

void TVornDeviceClass::GravaLog(const std::string& AString, bool Traduz) const {
    fpOwner->GravaLog(AString, Traduz);
}
