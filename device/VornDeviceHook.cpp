#include "device/VornDeviceHook.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "device/VornDevice.h"

TVornDeviceHook::TVornDeviceHook(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

void TVornDeviceHook::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    if (fHookAtivar) fHookAtivar(APorta, Owner().DeviceToString(false));
}

void TVornDeviceHook::Desconectar(bool IgnorarErros) {
    TVornDeviceClass::Desconectar(IgnorarErros);
    if (fHookDesativar) fHookDesativar(fpPorta);
}

void TVornDeviceHook::LogEnvio() {
    if (fHookEnviaString) GravaLog("  TVornDeviceHook.EnviaString");
}

size_t TVornDeviceHook::Escrever(std::string_view ABytes, int) {
    if (fHookEnviaString) fHookEnviaString(std::string(ABytes));
    return ABytes.size();
}

std::string TVornDeviceHook::LeString(int ATimeOutMilissegundos, int NumBytes,
                                      const std::string& Terminador) {
    std::string r;
    if (!fHookLeString) return r;
    const int pedidos = std::max(NumBytes, 1);
    // A read up to a terminator goes on until the terminator came (or the count, when one is given):
    // the first piece alone may be only part of the answer.
    const size_t desejados = NumBytes > 0 || Terminador.empty() ? static_cast<size_t>(pedidos) : SIZE_MAX;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMilissegundos);
    do {
        std::string buffer;
        fHookLeString(pedidos, ATimeOutMilissegundos, buffer);
        r += buffer;
        // The terminator may arrive split over two calls: look at what came so far.
        if (!Terminador.empty() && r.size() >= Terminador.size() &&
            r.compare(r.size() - Terminador.size(), Terminador.size(), Terminador) == 0) {
            r.erase(r.size() - Terminador.size());
            break;
        }
        // A hook that returns at once with nothing is not asked again in a tight loop.
        if (buffer.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (r.size() < desejados && std::chrono::steady_clock::now() <= deadline);
    return r;
}
