#pragma once
// The device front: the one object through which the label component reaches a printer. The caller
// sets a port text (Porta); the device deduces from it which transport to use, activates that
// transport and passes byte strings to it. It also keeps the serial settings (inside the serial
// transport), the parameters string, the time-out, the send pacing and an optional log file.
//
// Port texts (DeduzirTipoPorta, first rule that matches; U is the text in upper case):
//   "*"                                        dtRawPrinter (the default printer)
//   U begins with NULL                         dtNenhum (the null device: accepts and discards)
//   U begins with TCP:                         dtTCP ("TCP:" + host + ":" + port)
//   U begins with RAW:                         dtRawPrinter ("RAW:" + printer name)
//   U begins with BTH:                         dtBlueTooth ("BTH:" + device name)
//   U ends with .TXT, or begins with FILE:     dtFile
//   U begins with LPT; /dev/lp*, /dev/usb/lp*  dtParallel
//   U begins with COM; \\.\ ; /dev/tty*,
//     /dev/pts/*, /dev/serial/*                dtSerial
//   U begins with DLL                          dtHook
//   U begins with USB; \\?\usb...              dtUSB
//   the name of an installed spooler printer   dtRawPrinter (names compared without regard to case)
//   any other text with a \ or a /            dtFile
//   anything else                              dtNenhum
//
// Byte strings pass through unchanged. Used from one thread at a time: the one that sends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/VornDeviceBlueTooth.h"
#include "device/VornDeviceClass.h"
#include "device/VornDeviceEnvio.h"
#include "device/VornDeviceHook.h"
#include "device/VornDeviceLPT.h"
#include "device/VornDeviceRaw.h"
#include "device/VornDeviceSerial.h"
#include "device/VornDeviceTCP.h"
#include "device/VornDeviceTypes.h"
#include "device/VornDeviceWinUSB.h"
#include "util/VornUtilBase.h"

// Print position of ImprimePos: X is the line, Y the column.
struct TVornPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

class TVornDevice {
public:
    TVornDevice();
    ~TVornDevice();
    TVornDevice(const TVornDevice&) = delete;
    TVornDevice& operator=(const TVornDevice&) = delete;

    // Serial settings back to 9600 8 N 1 without handshake, print position to line 0, column 0.
    void SetDefaultValues();

    void Ativar();
    void Desativar();
    bool Ativo() const { return fsAtivo; }
    void SetAtivo(bool AValue);

    const std::string& Porta() const { return fsPorta; }
    void SetPorta(const std::string& AValue);
    TVornDeviceType DeviceType() const { return fsDeviceType; }
    void SetDeviceType(TVornDeviceType AValue);
    // The kind of a port text, without changing anything.
    TVornDeviceType DeduzirTipoPorta(const std::string& APorta);

    // Time-out in seconds (at least 1) and in milliseconds.
    int TimeOut() const;
    void SetTimeOut(int AValue);
    int TimeOutMilissegundos() const { return fsTimeOutMilissegundos; }
    void SetTimeOutMilissegundos(int AValue);

    // Serial settings, kept by the serial transport whichever transport is active.
    int Baud() const { return fsSerial->Baud(); }
    void SetBaud(int AValue) { fsSerial->SetBaud(AValue); }
    int Data() const { return fsSerial->Data(); }
    void SetData(int AValue) { fsSerial->SetData(AValue); }
    TVornSerialParity Parity() const { return fsSerial->Parity(); }
    void SetParity(TVornSerialParity AValue) { fsSerial->SetParity(AValue); }
    TVornSerialStop Stop() const { return fsSerial->Stop(); }
    void SetStop(TVornSerialStop AValue) { fsSerial->SetStop(AValue); }
    TVornHandShake HandShake() const { return fsSerial->HandShake(); }
    void SetHandShake(TVornHandShake AValue) { fsSerial->SetHandShake(AValue); }
    bool SoftFlow() const { return fsSerial->SoftFlow(); }
    void SetSoftFlow(bool AValue) { fsSerial->SetSoftFlow(AValue); }
    bool HardFlow() const { return fsSerial->HardFlow(); }
    void SetHardFlow(bool AValue) { fsSerial->SetHardFlow(AValue); }
    const TVornHookSerialStatus& OnStatus() const { return fsSerial->OnStatus(); }
    void SetOnStatus(TVornHookSerialStatus AValue) { fsSerial->SetOnStatus(std::move(AValue)); }

    // Send-bandwidth cap of the active transport (bytes per second, 0 = none); not kept by the device.
    int MaxBandwidth() const;
    void SetMaxBandwidth(int AValue);
    // Send pacing: pieces of SendBytesCount bytes (0 = all at once), SendBytesInterval ms after each.
    int SendBytesCount() const { return fsSendBytesCount; }
    void SetSendBytesCount(int AValue) { fsSendBytesCount = AValue; }
    int SendBytesInterval() const { return fsSendBytesInterval; }
    void SetSendBytesInterval(int AValue) { fsSendBytesInterval = AValue; }

    // Name of the spooler documents; "TVornDevice" unless set.
    std::string NomeDocumento();
    void SetNomeDocumento(const std::string& AValue);

    // Whether waiting loops let the host process its pending events, and how.
    bool ProcessMessages() const { return fsProcessMessages; }
    void SetProcessMessages(bool AValue) { fsProcessMessages = AValue; }
    const std::function<void()>& OnProcessMessages() const { return fsOnProcessMessages; }
    void SetOnProcessMessages(std::function<void()> AValue) { fsOnProcessMessages = std::move(AValue); }
    // Runs the host's event processing when ProcessMessages is on.
    void ProcessarMensagens() const;

    const TVornDeviceHookAtivar& HookAtivar() const { return fsHook->HookAtivar(); }
    void SetHookAtivar(TVornDeviceHookAtivar AValue) { fsHook->SetHookAtivar(std::move(AValue)); }
    const TVornDeviceHookDesativar& HookDesativar() const { return fsHook->HookDesativar(); }
    void SetHookDesativar(TVornDeviceHookDesativar AValue) { fsHook->SetHookDesativar(std::move(AValue)); }
    const TVornDeviceHookEnviaString& HookEnviaString() const { return fsHook->HookEnviaString(); }
    void SetHookEnviaString(TVornDeviceHookEnviaString AValue) {
        fsHook->SetHookEnviaString(std::move(AValue));
    }
    const TVornDeviceHookLeString& HookLeString() const { return fsHook->HookLeString(); }
    void SetHookLeString(TVornDeviceHookLeString AValue) { fsHook->SetHookLeString(std::move(AValue)); }

    // Log file; empty means no log.
    const std::string& ArqLOG() const { return fsArqLOG; }
    void SetArqLOG(const std::string& AValue);
    bool TemArqLog() const { return !fsArqLOG.empty(); }
    // Appends "-- dd/mm hh:nn:ss:zzz " + AString (translated when Traduz) to the log file.
    void GravaLog(const std::string& AString, bool Traduz = false) const;
    // Logs the error's class name and message, then raises it.
    template <class E> [[noreturn]] void DoException(const E& e) const {
        GravaLog(VornExceptionClassName(e) + ": " + e.what());
        throw e;
    }

    // The parameters string: only the items that differ from the defaults (see DeviceToString).
    std::string ParamsString() { return DeviceToString(true); }
    void SetParamsString(const std::string& AValue);
    // Serial settings and pacing as one line of items such as "BAUD=9600 DATA=8 PARITY=N"; with
    // OnlyException only the items that differ from the defaults.
    std::string DeviceToString(bool OnlyException);

    TVornPoint PosImp() const { return fsPosImp; }
    void SetPosImp(TVornPoint AValue) { fsPosImp = AValue; }

    // Byte strings through the active transport. EnviaString is one whole job: it returns once the
    // printer has taken every byte, or fails saying how much it took (device/VornDeviceEnvio.h).
    // While a job in parts is open, it is the next part of that job instead.
    void EnviaString(const std::string& AString);
    void EnviaByte(uint8_t AByte);

    // ---- A job in parts: the print run hands its labels over a piece at a time, and they are
    //      still one job for the transport (one open, one spooler job, one pause after it). The
    //      device, its transports and these calls belong to the thread that sends; only the cancel
    //      flag may be set from another thread. ----

    // Opens a job on the active transport. AAoAndar receives the progress (on the sending thread);
    // ACancelar, set by any thread, stops the job at the next label end.
    void IniciarEnvio(TVornDeviceEnvio::TAoAndar AAoAndar = {}, const std::atomic<bool>* ACancelar = nullptr);
    // The next part; AFinsEtiquetas are the offsets in AParte where a label ends. False when a
    // cancel stopped the job at a label end.
    bool EnviarParte(std::string_view AParte, std::span<const size_t> AFinsEtiquetas = {});
    // Ends the job once the printer has taken every byte (see TVornDeviceEnvio::Concluir).
    void ConcluirEnvio();
    // Withdraws an open job after a failure; raises nothing.
    void InterromperEnvio() noexcept;
    bool EnvioAberto() const { return fsEnvio && fsEnvio->Aberto(); }
    // The progress of the open job, or of the last one.
    TVornDeviceEnvio::TAndamento AndamentoEnvio() const {
        return fsEnvio ? fsEnvio->Andamento() : TVornDeviceEnvio::TAndamento{};
    }
    bool EnvioCancelado() const { return fsEnvio && fsEnvio->Cancelado(); }
    // A time-out below 1 means TimeOutMilissegundos.
    std::string LeString(int ATimeOutMilissegundos = 0, int NumBytes = 0, const std::string& Terminador = "");
    uint8_t LeByte(int ATimeOutMilissegundos = 0);
    void Limpar();
    int BytesParaLer();
    bool EmLinha(int ATimeOutSegundos = 1);

    // Line printers: moves to line Linha, column Coluna (line feeds, carriage return, blanks) and
    // sends AString there.
    void ImprimePos(int Linha, int Coluna, const std::string& AString);
    // Form feed; back to line 0.
    void Eject();

    bool IsSerialPort() const { return fsDeviceType == dtSerial; }
    bool IsParallelPort() const { return fsDeviceType == dtParallel; }
    bool IsTXTFilePort() const { return fsDeviceType == dtFile; }
    bool IsDLLPort() const { return fsDeviceType == dtHook; }
    bool IsUSBPort() const { return fsDeviceType == dtUSB; }
    bool IsTCPPort() const { return fsDeviceType == dtTCP; }
    bool IsRawPort() const { return fsDeviceType == dtRawPrinter; }

    // Port discovery: each appends port texts to the caller's list.
    void AcharPortasSeriais(TVornStringList& AStringList, int UltimaPorta = 64);
    void AcharPortasRAW(TVornStringList& AStringList);
    void AcharPortasUSB(TVornStringList& AStringList);
    void AcharPortasBlueTooth(TVornStringList& AStringList, bool TodasPortas = false);

    // Both in-out: the kind and printer language of the USB device behind a serial or USB port.
    void DetectarTipoEProtocoloDispositivoUSB(TVornUSBHardwareType& TipoHardware, int& ProtocoloVorn);

    // The transports' own objects.
    TVornDeviceSerial& Serial() { return *fsSerial; }
    TVornSocketTCP& Socket() { return fsTCP->Socket(); }
    TVornUSBWinDeviceAPI& WinUSB() { return fsUSB->WinUSB(); }
    TVornDeviceBlueTooth& BlueTooth() { return *fsBlueTooth; }
    TVornDeviceLPT& LPT() { return *fsLPT; }
    TVornDeviceTCP& TCP() { return *fsTCP; }
    TVornDeviceRaw& Raw() { return *fsRaw; }
    TVornDeviceHook& Hook() { return *fsHook; }
    // The active transport.
    TVornDeviceClass& Device() const { return *fsDevice; }

private:
    TVornDeviceClass* TransportePara(TVornDeviceType AValue) const;
    void AplicarDeviceType(TVornDeviceType AValue);

    TVornDeviceClass* fsDevice = nullptr;
    std::unique_ptr<TVornDeviceEnvio> fsEnvio;
    std::unique_ptr<TVornDeviceClass> fsNulo;
    std::unique_ptr<TVornDeviceSerial> fsSerial;
    std::unique_ptr<TVornDeviceTCP> fsTCP;
    std::unique_ptr<TVornDeviceLPT> fsLPT;
    std::unique_ptr<TVornDeviceHook> fsHook;
    std::unique_ptr<TVornDeviceRaw> fsRaw;
    std::unique_ptr<TVornDeviceWinUSB> fsUSB;
    std::unique_ptr<TVornDeviceBlueTooth> fsBlueTooth;
    TVornPoint fsPosImp;
    std::string fsPorta;
    std::string fsNomeDocumento;
    TVornDeviceType fsDeviceType = dtNenhum;
    int fsTimeOutMilissegundos = 3000;
    bool fsAtivo = false;
    int fsSendBytesCount = 0;
    int fsSendBytesInterval = 0;
    bool fsProcessMessages = true;
    std::function<void()> fsOnProcessMessages;
    std::string fsArqLOG;
};
