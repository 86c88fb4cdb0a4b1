#pragma once
// Serial transport. It keeps the serial line settings of the device (the front's Baud, Data, Parity,
// Stop, HandShake, SoftFlow and HardFlow read and write them here, whichever transport is active) and
// builds and reads the parameters string.
//
// Port texts: "COM1".."COM64", "\\.\COMn", and device paths (/dev/ttyS0, /dev/ttyUSB0, /dev/pts/3, ...).
// COMn names a fixed device: COM1-COM32 are /dev/ttyS0-/dev/ttyS31, COM33-COM48 are
// /dev/ttyUSB0-/dev/ttyUSB15 and COM49-COM64 are /dev/ttyACM0-/dev/ttyACM15 (CaminhoDispositivo).
//
// The port is a terminal device driven through termios: raw mode, any speed from 50 to 4000000, the
// data bits, parity (mark and space included), stop bits and flow control of the settings. While open
// it holds an exclusive advisory lock, so two programs that both lock never write into one line; a
// port locked by someone else counts as in use. Reads wait with poll() and keep what arrived beyond
// the requested bytes (or what arrived before a time-out) for the next read.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/VornDescritor.h"
#include "device/VornDeviceClass.h"
#include "device/VornDeviceTypes.h"
#include "util/VornUtilBase.h"

// Status callback of the serial port (reason code and value text).
using TVornHookSerialStatus = std::function<void(int Reason, const std::string& Value)>;

// Reasons given to the status callback.
enum TVornSerialStatusReason : int {
    ssConnect,    // the port was opened; Value is the device path
    ssClose,      // the port was closed; Value is the device path
    ssWriteCount, // Value is the number of bytes written by one write
    ssReadCount,  // Value is the number of bytes read by one read
};

class TVornDeviceSerial : public TVornDeviceClass {
public:
    explicit TVornDeviceSerial(TVornDevice* AOwner);
    ~TVornDeviceSerial() override;
    std::string_view ClassName() const override { return "TVornDeviceSerial"; }

    int GetMaxSendBandwidth() override { return fMaxSendBandwidth; }
    int GetTimeOutMilissegundos() override { return fDeadlockTimeout; }
    void SetMaxSendBandwidth(int AValue) override { fMaxSendBandwidth = AValue; }
    void SetTimeOutMilissegundos(int AValue) override { fDeadlockTimeout = AValue; }
    // Opens and configures the port and empties both directions. A port that does not exist fails
    // with "Porta %s não encontrada"; the port stays closed after any failure.
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = false) override;
    // With an RTS/CTS or DTR/DSR handshake, whether CTS or DSR comes up within the time-out (false
    // when the port cannot report its modem lines); true at once otherwise; false on a closed port.
    bool EmLinha(int ATimeOutMilissegundos) override;
    int BytesParaLer() override;
    // The send loop's side (TVornDeviceClass): a job is taken once the line has transmitted it (the
    // driver's output queue is empty). Ten periods of the time-out in a row in which the line takes
    // nothing fail the job; so does a line that stops transmitting for the time-out, or hangs up
    // during the job or just after it, and a failed job's untransmitted bytes are discarded.
    void IniciarTrabalho() override;
    size_t Escrever(std::string_view ABytes, int AEsperaMs) override;
    uint64_t Recebidos(uint64_t AEscritos) override;
    void VerificarLinha(int AEsperaMs) override;
    int Assentamento() const override;
    void InterromperTrabalho() override;
    bool EnviaEmPedacos() const override { return true; }
    int TempoSemProgresso() override { return fDeadlockTimeout; }
    int TentativasSemProgresso() const override { return 10; }
    [[noreturn]] void ErroEscrita(const TVornDeviceEnvio& AEnvio) override;
    [[noreturn]] void ErroConfirmacao(const TVornDeviceEnvio& AEnvio) override;
    void LogEnvio() override { GravaLog("  TVornDeviceSerial.EnviaString"); }
    // NumBytes > 0: that many bytes; else up to Terminador (consumed, not returned); else whatever
    // arrives first. A time-out fails and keeps what arrived for the next read.
    std::string LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador) override;
    uint8_t LeByte(int ATimeOutMilissegundos) override;
    // Discards pending input and output.
    void Limpar() override;

    // Whether the port is open.
    bool Aberta() const { return fPorta.Aberto(); }

    // The device path of a serial port text: "COMn" and "\\.\COMn" through the table above, in
    // APasta (empty for a number outside 1 to 64), any other text unchanged.
    static std::string CaminhoDispositivo(const std::string& APorta, const std::string& APasta = "/dev");
    // The "COMn" text of a device path of the table above; empty for any other path.
    static std::string PortaCOM(const std::string& ACaminho);

    // Settings.
    void ValoresPadroes();
    int Baud() const { return fBaud; }
    void SetBaud(int AValue);
    int Data() const { return fData; }
    void SetData(int AValue);
    TVornSerialParity Parity() const;
    void SetParity(TVornSerialParity AValue);
    TVornSerialStop Stop() const { return static_cast<TVornSerialStop>(fStop); }
    void SetStop(TVornSerialStop AValue);
    TVornHandShake HandShake() const { return fHandShake; }
    void SetHandShake(TVornHandShake AValue);
    bool HardFlow() const { return fHardFlow; }
    void SetHardFlow(bool AValue);
    bool SoftFlow() const { return fSoftFlow; }
    void SetSoftFlow(bool AValue);
    // Send time-out of the port, in milliseconds.
    int DeadlockTimeout() const { return fDeadlockTimeout; }
    void SetDeadlockTimeout(int AValue) { fDeadlockTimeout = AValue; }
    const TVornHookSerialStatus& OnStatus() const { return fOnStatus; }
    void SetOnStatus(TVornHookSerialStatus AValue) { fOnStatus = std::move(AValue); }

    // Applies the settings to the open port.
    void ConfigurarSerial();

    // The parameters string: every item, or only those that differ from the defaults.
    std::string ParametrosSerial(bool ApenasExcecoes);
    std::string GetParamsString() { return ParametrosSerial(true); }
    void SetParamsString(const std::string& AValue);

    // Appends "COMn" for every usable port up to UltimaPorta: one that exists, is a serial line with
    // hardware behind it and is not held by another program. The device's own port is left alone.
    void AcharPortasSeriais(TVornStringList& AStringList, int UltimaPorta);

    // The folder of the COMn device nodes ("/dev"; a test points it at its own pseudo-terminals).
    const std::string& PastaDispositivos() const { return fPastaDispositivos; }
    void SetPastaDispositivos(const std::string& AValue) { fPastaDispositivos = AValue; }

private:
    [[noreturn]] void Desligada() const;
    // Waits for input until ADeadline and appends it to fBuffer; false when nothing came in time.
    bool Receber(std::chrono::steady_clock::time_point ADeadline);
    void ExigirAberta() const;
    // Applies the settings to the open port; 0 or the system error number.
    int AplicarConfiguracao();
    void Fechar();
    void Status(TVornSerialStatusReason AReason, const std::string& AValue) const;
    [[noreturn]] void ErroPorta(int AErro) const;
    [[noreturn]] void ErroTempo() const;

    bool fHardFlow = false;
    bool fSoftFlow = false;
    TVornHandShake fHandShake = hsNenhum;
    char fParity = 'N';
    int fData = 8;
    int fBaud = 9600;
    int fStop = 0;
    int fDeadlockTimeout = 3000;
    int fMaxSendBandwidth = 0;
    TVornHookSerialStatus fOnStatus;
    TVornDescritor fPorta;
    std::string fCaminho;
    // Bytes read from the line and not yet returned.
    std::string fBuffer;
    std::string fPastaDispositivos = "/dev";
};
