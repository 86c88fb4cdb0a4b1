/*
 * Adapts the USB printer API object fAPI to the device front. Connecting, closing, writing job
 * pieces and reading replies all go through fAPI, and its runtime_error failures are passed on
 * through DoException. A timed-out or interrupted job discards fAPI's pending output. Detection
 * matches a port text against fAPI's device list and copies the matched device's kind and printer
 * language.
 */
#include "device/VornDeviceWinUSB.h"

#include <stdexcept>

#include "device/VornDevice.h"
#include "device/VornDeviceEnvio.h"
#include "device/VornDeviceText.h"

using namespace vorn_device;

TVornDeviceWinUSB::TVornDeviceWinUSB(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

void TVornDeviceWinUSB::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    try {
        fAPI.Connect(APorta);
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
    // The time-out is applied only after Connect has returned.
    fAPI.SetTimeOut(ATimeOutMilissegundos);
}

void TVornDeviceWinUSB::Desconectar(bool IgnorarErros) {
    TVornDeviceClass::Desconectar(IgnorarErros);
    try {
        fAPI.Close();
    } catch (const std::runtime_error& e) {
        // With IgnorarErros a failing close is swallowed.
        if (!IgnorarErros) DoException(e);
    }
}

void TVornDeviceWinUSB::IniciarTrabalho() {
    if (!fAPI.Active()) DoException(std::runtime_error("Dispositivo USB não está aberto"));
}

size_t TVornDeviceWinUSB::Escrever(std::string_view ABytes, int AEsperaMs) {
    try {
        // Each write is capped at the current send's piece size, or at the whole buffer when no
        // send is in progress.
        return static_cast<size_t>(
            fAPI.EscreverAlgo(ABytes, AEsperaMs, fpEnvio ? fpEnvio->Pedaco() : ABytes.size()));
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
}

void TVornDeviceWinUSB::ErroEscrita(const TVornDeviceEnvio& AEnvio) {
    fAPI.DescartarSaida(); // the rest of the job must not reach the printer later
    DoException(
        std::runtime_error("Erro TimeOut, ao enviar " + std::to_string(AEnvio.Pedaco()) + " bytes para USB"));
}

std::string TVornDeviceWinUSB::LeString(int ATimeOutMilissegundos, int NumBytes,
                                        const std::string& Terminador) {
    try {
        if (NumBytes > 0) return fAPI.ReceiveNumBytes(NumBytes, ATimeOutMilissegundos);
        if (!Terminador.empty()) return fAPI.ReceiveTerminated(Terminador, ATimeOutMilissegundos);
        return fAPI.ReceivePacket(ATimeOutMilissegundos);
    } catch (const std::runtime_error& e) {
        DoException(e);
    }
}

void TVornDeviceWinUSB::Limpar() {
    fAPI.Purge();
}

void TVornDeviceWinUSB::AcharPortasUSB(TVornStringList& AStringList) {
    GravaLog("AcharPortasUSB");
    fAPI.FindUSBPrinters();
    TVornUSBWinDeviceList& lista = fAPI.DeviceList();
    for (int i = 0; i < lista.Count(); ++i)
        AStringList.Add("USB:" + lista.Items(i).DeviceName());
}

void TVornDeviceWinUSB::DetectarTipoEProtocoloDispositivoUSB(const std::string& APorta,
                                                             TVornUSBHardwareType& TipoHardware,
                                                             int& ProtocoloVorn) {
    TVornUSBWinDeviceList& lista = fAPI.DeviceList();
    // A list left from an earlier search is reused; a search runs only when the list is empty.
    if (lista.Count() == 0) fAPI.FindUSBPrinters();
    if (lista.Count() == 0) return;

    const std::string U = Upper(APorta);
    const std::string tipo = U.substr(0, 3);
    const std::string desc = DeviceNameWithoutCOMPort(U.size() > 4 ? U.substr(4) : std::string());
    TVornUSBWinDevice* achado = nullptr;
    // The first matching device wins. "COMn" matches a friendly name containing "(COMn)". A "\\?"
    // path and a "USB:" name match, without regard to case, as prefixes of the interface path and
    // of the device name without its COM port. A "/dev/" path must match case exactly. "USB:"
    // alone gives an empty prefix, so it takes the first device.
    for (int i = 0; i < lista.Count() && !achado; ++i) {
        TVornUSBWinDevice& d = lista.Items(i);
        bool casa = false;
        if (tipo == "COM")
            casa = Upper(d.FrendlyName()).find("(" + U + ")") != std::string::npos;
        else if (tipo == "\\\\?")
            casa = StartsWith(Upper(d.DeviceInterface()), U);
        else if (StartsWith(APorta, "/dev/"))
            casa = StartsWith(d.DeviceInterface(), APorta);
        else if (tipo == "USB")
            casa = StartsWith(Upper(DeviceNameWithoutCOMPort(d.DeviceName())), desc);
        if (casa) achado = &d;
    }
    if (!achado) return;

    TipoHardware = achado->DeviceKind();
    ProtocoloVorn = achado->VornProtocol();
    const std::string com = FindCOMPortInDeviceName(achado->DeviceName());
    // Only a USB front whose matched device name carries a COM port is switched to that port.
    if (Owner().DeviceType() == dtUSB && !com.empty()) Owner().SetPorta(com);
}
