/*
 * Gives every transport its default behaviour: logging through the owner, remembering the port,
 * reads that find nothing, and each string sent as one whole job through TVornDeviceEnvio.
 */
#include "device/VornDeviceClass.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "device/VornDevice.h"
#include "device/VornDeviceEnvio.h"

// A null owner is refused because GravaLog and Owner dereference fpOwner without a check.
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

// Nothing read also gives 0, so a received zero byte and a time-out look the same to the caller.
uint8_t TVornDeviceClass::LeByte(int ATimeOutMilissegundos) {
    const std::string s = LeString(ATimeOutMilissegundos, 1, "");
    return s.empty() ? 0 : static_cast<uint8_t>(s[0]);
}

// Reads with a 100 ms time-out until one read comes back empty, draining whatever the line still
// holds; with the base LeString it stops at once.
void TVornDeviceClass::Limpar() {
    while (!LeString(100, 0, "").empty()) {
    }
}

void TVornDeviceClass::GravaLog(const std::string& AString, bool Traduz) const {
    fpOwner->GravaLog(AString, Traduz);
}

void TVornDeviceClass::EnviaString(const std::string& AString) {
    TVornDeviceEnvio::Trabalho(Owner(), *this, AString);
}

void TVornDeviceClass::VerificarLinha(int AEsperaMs) {
    if (AEsperaMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(AEsperaMs));
}

// The owner's own time-out is the default limit on time without progress.
int TVornDeviceClass::TempoSemProgresso() {
    return Owner().TimeOutMilissegundos();
}

void TVornDeviceClass::ErroEscrita(const TVornDeviceEnvio& AEnvio) {
    DoException(
        std::runtime_error("Tempo esgotado enviando dados para " + fpPorta + AEnvio.TextoRecebidos()));
}

void TVornDeviceClass::ErroConfirmacao(const TVornDeviceEnvio& AEnvio) {
    ErroEscrita(AEnvio);
    // ErroEscrita raises; an override that forgot to must not let the job pass as sent.
    DoException(
        std::runtime_error("Tempo esgotado enviando dados para " + fpPorta + AEnvio.TextoRecebidos()));
}

std::string TVornDeviceClass::TextoEnvio() const {
    return fpEnvio ? fpEnvio->TextoRecebidos() : std::string();
}
