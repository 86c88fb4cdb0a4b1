#pragma once
// Hook transport (port texts beginning with "DLL"): the host delivers the bytes through callbacks.
// A callback that is not set makes its operation do nothing (a read then finds nothing); an error a
// callback raises reaches the caller unchanged.

#include <functional>
#include <string>

#include "device/VornDeviceClass.h"

using TVornDeviceHookAtivar = std::function<void(const std::string& APort, const std::string& Params)>;
using TVornDeviceHookDesativar = std::function<void(const std::string& APort)>;
// cmd is a byte string.
using TVornDeviceHookEnviaString = std::function<void(const std::string& cmd)>;
// The callback writes what it read into Retorno.
using TVornDeviceHookLeString = std::function<void(int NumBytes, int ATimeOut, std::string& Retorno)>;

class TVornDeviceHook : public TVornDeviceClass {
public:
    explicit TVornDeviceHook(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceHook"; }

    // HookAtivar receives the port text and the device's full parameters line.
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    // HookDesativar receives the port text of the last Conectar.
    void Desconectar(bool IgnorarErros = false) override;
    // Each part of a job is one call of HookEnviaString (none without a hook).
    size_t Escrever(std::string_view ABytes, int AEsperaMs) override;
    void LogEnvio() override;
    // Calls HookLeString until what came ends with Terminador (which is cut off), or until NumBytes
    // bytes came (at least one when there is no terminator), or until the time-out has passed; returns
    // what came.
    std::string LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador) override;

    const TVornDeviceHookAtivar& HookAtivar() const { return fHookAtivar; }
    void SetHookAtivar(TVornDeviceHookAtivar AValue) { fHookAtivar = std::move(AValue); }
    const TVornDeviceHookDesativar& HookDesativar() const { return fHookDesativar; }
    void SetHookDesativar(TVornDeviceHookDesativar AValue) { fHookDesativar = std::move(AValue); }
    const TVornDeviceHookEnviaString& HookEnviaString() const { return fHookEnviaString; }
    void SetHookEnviaString(TVornDeviceHookEnviaString AValue) { fHookEnviaString = std::move(AValue); }
    const TVornDeviceHookLeString& HookLeString() const { return fHookLeString; }
    void SetHookLeString(TVornDeviceHookLeString AValue) { fHookLeString = std::move(AValue); }

private:
    TVornDeviceHookAtivar fHookAtivar;
    TVornDeviceHookDesativar fHookDesativar;
    TVornDeviceHookEnviaString fHookEnviaString;
    TVornDeviceHookLeString fHookLeString;
};
