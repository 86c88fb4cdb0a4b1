#pragma once
// TCP transport (kind dtTCP): "TCP:" + host + ":" + port, port 9100 when left out. The job bytes are
// streamed over a TCP client connection that stays open from activation to deactivation.

#include <cstdint>
#include <string>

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

    // Sends every byte; fails when the peer closed or reset the connection, or when the peer takes
    // nothing for ConnectionTimeout ms. Honours MaxSendBandwidth.
    void SendString(const std::string& AData);
    void SendByte(uint8_t AByte) { SendString(std::string(1, static_cast<char>(AByte))); }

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

    int fSocket = -1;
    std::string fHost;
    std::string fPort;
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
