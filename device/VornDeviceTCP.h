#pragma once
// TCP transport (kind dtTCP): "TCP:" + host + ":" + port, port 9100 when left out. The job bytes are
// streamed over a TCP client connection that stays open from activation to deactivation (or until a
// job fails).

#include <cstdint>
#include <string>
#include <string_view>

#include "device/VornDescritor.h"
#include "device/VornDeviceClass.h"

// A blocking TCP client with time-outs. Failures raise std::runtime_error with a message naming the
// peer and the system's reason (or, with RaiseExcept off, are only kept in LastError/LastErrorDesc).
class TVornSocketTCP {
public:
    TVornSocketTCP() = default;
    ~TVornSocketTCP();
    TVornSocketTCP(const TVornSocketTCP&) = delete;
    TVornSocketTCP& operator=(const TVornSocketTCP&) = delete;

    // Resolves host (a name or an address) and connects within ConnectionTimeout.
    void Connect(const std::string& host, const std::string& port);
    void CloseSocket();
    bool Conectado() const { return fSocket.Aberto(); }

    // One write of a prefix of AData, waiting at most AEsperaMs for room: the count written (0: no
    // room in that time), or minus the error number when the connection is broken.
    long EscreverAlgo(std::string_view AData, int AEsperaMs);
    // Bytes written and not yet acknowledged by the peer's TCP.
    uint64_t Pendentes() const;
    // Waits up to AEsperaMs for the connection to be reset (returning at once when it is): the
    // error it left, 0 when none.
    int ErroPendente(int AEsperaMs) const;
    // Closes the connection at once, discarding what was written and not acknowledged (the peer is
    // reset), so that none of it reaches the printer later.
    void Abortar();
    const std::string& Destino() const { return fDestino; }

    // Reads within Timeout ms: exactly Length bytes; up to Terminator (consumed, not returned); or
    // whatever arrives first. A time-out or a closed connection fails; bytes already received stay
    // for the next read.
    std::string RecvBufferStr(int Length, int Timeout);
    std::string RecvTerminated(int Timeout, const std::string& Terminator);
    std::string RecvPacket(int Timeout);
    uint8_t RecvByte(int Timeout);
    // Discards everything received and not yet read.
    void Purge();
    // Bytes received and not yet read.
    int WaitingDataEx();

    // Milliseconds allowed to connect, and for a send that makes no progress; 0 = no limit.
    int ConnectionTimeout() const { return fConnectionTimeout; }
    void SetConnectionTimeout(int AValue) { fConnectionTimeout = AValue; }
    // Bytes per second, 0 = no cap.
    int MaxSendBandwidth() const { return fMaxSendBandwidth; }
    void SetMaxSendBandwidth(int AValue) { fMaxSendBandwidth = AValue; }
    bool RaiseExcept() const { return fRaiseExcept; }
    void SetRaiseExcept(bool AValue) { fRaiseExcept = AValue; }
    int LastError() const { return fLastError; }
    const std::string& LastErrorDesc() const { return fLastErrorDesc; }

private:
    void Falha(int AErro, const std::string& AMensagem);
    // Reads what is waiting, after waiting up to ATempoMs for something to arrive; false on time-out.
    bool Receber(int ATempoMs);
    TVornDescritor fSocket;
    std::string fDestino; // host:port
    std::string fBuffer;
    int fConnectionTimeout = 0;
    int fMaxSendBandwidth = 0;
    bool fRaiseExcept = true;
    int fLastError = 0;
    std::string fLastErrorDesc;
};

class TVornDeviceTCP : public TVornDeviceClass {
public:
    explicit TVornDeviceTCP(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceTCP"; }

    int GetMaxSendBandwidth() override { return fSocket.MaxSendBandwidth(); }
    int GetTimeOutMilissegundos() override { return fSocket.ConnectionTimeout(); }
    void SetMaxSendBandwidth(int AValue) override { fSocket.SetMaxSendBandwidth(AValue); }
    void SetTimeOutMilissegundos(int AValue) override { fSocket.SetConnectionTimeout(AValue); }
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = false) override;
    int BytesParaLer() override;
    std::string LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador) override;
    uint8_t LeByte(int ATimeOutMilissegundos) override;
    void Limpar() override;

    // The send loop's side (TVornDeviceClass): a job is taken once the peer's TCP has acknowledged
    // every byte, and the connection was not reset within a moment after that (a printer that drops
    // the connection as the last bytes arrive has not printed them). The acknowledgement is the
    // peer's kernel's, not the printer program's: a printer that stopped reading still has whatever
    // fits in its receive buffer acknowledged. That is as far as TCP can tell.
    void IniciarTrabalho() override;
    size_t Escrever(std::string_view ABytes, int AEsperaMs) override;
    uint64_t Recebidos(uint64_t AEscritos) override;
    void VerificarLinha(int AEsperaMs) override;
    int Assentamento() const override;
    // A failed job resets the connection: what the printer has not acknowledged never reaches it.
    // The next job fails until the device is activated again.
    void InterromperTrabalho() override;
    bool EnviaEmPedacos() const override { return true; }
    // The system would queue megabytes for a slow printer, and a cancel cannot call them back.
    uint64_t JanelaSemConfirmacao() override { return 64 * 1024; }
    int TempoSemProgresso() override { return fSocket.ConnectionTimeout(); }
    [[noreturn]] void ErroEscrita(const TVornDeviceEnvio& AEnvio) override;
    void LogEnvio() override { GravaLog("  TVornDeviceTCP.EnviaString"); }

    TVornSocketTCP& Socket() { return fSocket; }
    // Host and TCP port of the last activation.
    const std::string& IP() const { return fIP; }
    const std::string& PortaTCP() const { return fPortaTCP; }

private:
    TVornSocketTCP fSocket;
    std::string fIP;
    std::string fPortaTCP = "9100";
};
