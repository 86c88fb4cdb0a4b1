#pragma once
// TCP transport (kind dtTCP): "TCP:" + host + ":" + port, port 9100 when left out. The job bytes are
// streamed over a TCP client connection that stays open from activation to deactivation.

#include <cstdint>
#include <string>
#include <string_view>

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
    bool Conectado() const { return fSocket >= 0; }

    // Sends every byte and returns once the peer's TCP has acknowledged them all (IniciarEnvio,
    // Escrever and Confirmar in one).
    void SendString(const std::string& AData);
    void SendByte(uint8_t AByte) { SendString(std::string(1, static_cast<char>(AByte))); }

    // A job sent in parts: IniciarEnvio with the job's size, Escrever for each part, Confirmar at the
    // end. Their errors name the peer and how many bytes of the job the printer took.
    void IniciarEnvio(uint64_t ATotal);
    // Hands every byte to the connection; fails when the peer closed or reset it, or when it takes
    // nothing for ConnectionTimeout ms. Honours MaxSendBandwidth.
    void Escrever(std::string_view AData);
    // Returns once the peer's TCP has acknowledged every byte written. Fails when the unacknowledged
    // queue makes no progress for ConnectionTimeout ms, or when the peer resets the connection before
    // that or within a short moment after it (a printer that drops the connection as the last bytes
    // arrive has not printed them).
    //
    // The acknowledgement is the peer's kernel's, not the printer program's: a printer that stopped
    // reading still has whatever fits in its receive buffer acknowledged. That is as far as TCP can
    // tell; the printer's own status is another matter.
    void Confirmar();
    // Bytes of the current job the peer's TCP has acknowledged.
    uint64_t Recebidos() const;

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
    std::string Destino() const { return fHost + ":" + fPort; }
    // Bytes written and not yet acknowledged by the peer.
    uint64_t Pendentes() const;
    // " (a impressora recebeu X de Y bytes)": the end of every error of a send.
    std::string Progresso() const;
    void FalhaEnvio(int AErro, const std::string& AMensagem);
    // The error a reset left on the socket, 0 when there is none.
    int ErroPendente() const;

    int fSocket = -1;
    std::string fHost;
    std::string fPort;
    std::string fBuffer;
    // Bytes handed to the connection since it was opened; the job's first byte among them, and its size.
    uint64_t fEscritos = 0;
    uint64_t fInicioEnvio = 0;
    uint64_t fTotalEnvio = 0;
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
    void EnviaString(const std::string& AString) override;
    void EnviaByte(uint8_t AByte) override;
    std::string LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador) override;
    uint8_t LeByte(int ATimeOutMilissegundos) override;
    void Limpar() override;

    TVornSocketTCP& Socket() { return fSocket; }
    // Host and TCP port of the last activation.
    const std::string& IP() const { return fIP; }
    const std::string& PortaTCP() const { return fPortaTCP; }

private:
    TVornSocketTCP fSocket;
    std::string fIP;
    std::string fPortaTCP = "9100";
};
