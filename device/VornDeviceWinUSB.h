#pragma once
// USB printer transport: "USB:" + device name (a prefix, without regard to case; "USB:" alone is the
// first device found), or a node path. The devices are the USB printers and serial adapters that
// TVornUSBWinDeviceAPI finds; the pieces of a job are written with the time-out as the longest wait.
//
// Detection (DetectarTipoEProtocoloDispositivoUSB) identifies the device behind a USB or serial port
// text: its kind and printer language from the identification list. A serial adapter named by a
// "USB:" port is handed to the serial transport: the front's port becomes the adapter's "COMn".

#include <string>
#include <vector>

#include "device/VornDeviceClass.h"
#include "device/VornWinUSBDevice.h"
#include "util/VornUtilBase.h"

class TVornDeviceWinUSB : public TVornDeviceClass {
public:
    explicit TVornDeviceWinUSB(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceWinUSB"; }

    int GetTimeOutMilissegundos() override { return fAPI.TimeOut(); }
    void SetTimeOutMilissegundos(int AValue) override { fAPI.SetTimeOut(AValue); }
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = false) override;

    // The send loop's side (TVornDeviceClass). A piece that takes nothing for the time-out fails the
    // job; a failed job's unsent bytes are discarded.
    void IniciarTrabalho() override;
    size_t Escrever(std::string_view ABytes, int AEsperaMs) override;
    void InterromperTrabalho() override { fAPI.DescartarSaida(); }
    bool EnviaEmPedacos() const override { return true; }
    int TempoSemProgresso() override { return fAPI.TimeOut(); }
    [[noreturn]] void ErroEscrita(const TVornDeviceEnvio& AEnvio) override;
    void LogEnvio() override { GravaLog("  TVornDeviceWinUSB.EnviaString"); }

    std::string LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador) override;
    void Limpar() override;

    TVornUSBWinDeviceAPI& WinUSB() { return fAPI; }

    // Appends "USB:" + device name for every USB device found.
    void AcharPortasUSB(TVornStringList& AStringList);
    // Looks for the device behind APorta ("USB:" + name, "COMn", a node path); when found, sets
    // TipoHardware and ProtocoloVorn and, for a USB port naming a serial adapter, switches the front's
    // port to the adapter's "COMn". Otherwise changes nothing.
    void DetectarTipoEProtocoloDispositivoUSB(const std::string& APorta, TVornUSBHardwareType& TipoHardware,
                                              int& ProtocoloVorn);

private:
    TVornUSBWinDeviceAPI fAPI;
};
