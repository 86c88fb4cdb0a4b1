#pragma once
// The transport interface of the device front. The device owns one object per transport kind and
// makes one of them active according to its port text; every operation of the front that touches the
// line goes through the active transport. This base is itself the null transport: it accepts every
// send and discards it, and every read finds nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/VornUtilFilesIO.h"

class TVornDevice;
class TVornDeviceEnvio;

class TVornDeviceClass {
public:
    // AOwner must be the device that owns the transport.
    explicit TVornDeviceClass(TVornDevice* AOwner);
    virtual ~TVornDeviceClass() = default;
    TVornDeviceClass(const TVornDeviceClass&) = delete;
    TVornDeviceClass& operator=(const TVornDeviceClass&) = delete;

    // The class name written in the log lines.
    virtual std::string_view ClassName() const { return "TVornDeviceClass"; }

    // The thirteen operations of a transport, in this order.
    virtual int GetMaxSendBandwidth() { return 0; }
    virtual int GetTimeOutMilissegundos() { return 100; }
    virtual void SetMaxSendBandwidth(int /*AValue*/) {}
    virtual void SetTimeOutMilissegundos(int /*AValue*/) {}
    // Logs and remembers APorta; every override runs this first.
    virtual void Conectar(const std::string& APorta, int ATimeOutMilissegundos);
    virtual void Desconectar(bool IgnorarErros = false);
    virtual bool EmLinha(int /*ATimeOutMilissegundos*/) { return true; }
    virtual int BytesParaLer() { return 0; }
    // One whole job through the send loop (TVornDeviceEnvio) with this transport.
    virtual void EnviaString(const std::string& AString);
    virtual void EnviaByte(uint8_t AByte);
    virtual std::string LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador);
    virtual uint8_t LeByte(int ATimeOutMilissegundos);
    virtual void Limpar();

    // ---- What the send loop (device/VornDeviceEnvio.h) asks of a transport, on the sending thread.
    //      A job: IniciarTrabalho; Escrever until every byte is taken; Recebidos until the printer
    //      has them all; ConcluirTrabalho. After a failure, or a cancel before any byte went out,
    //      InterromperTrabalho instead. EncerrarTrabalho always ends it. This base is the null
    //      transport: it takes every byte at once and drops it. ----

    // Work once per job, before its first byte (open the port, start the spooler job). A failure
    // leaves nothing to undo.
    virtual void IniciarTrabalho() {}
    // Takes a prefix of ABytes, waiting at most AEsperaMs for the line to take anything; returns its
    // length, 0 when the line took nothing in that time. Raises when the line is broken.
    virtual size_t Escrever(std::string_view ABytes, int /*AEsperaMs*/) { return ABytes.size(); }
    // Of the AEscritos bytes of the job that Escrever took, how many the printer has taken so far.
    virtual uint64_t Recebidos(uint64_t AEscritos) { return AEscritos; }
    // Watches the line for AEsperaMs (returning early is allowed); raises when it broke (a reset, a
    // hang-up) while bytes of the job were on their way.
    virtual void VerificarLinha(int AEsperaMs);
    // How long after the printer took the last byte a broken line still counts against the job.
    virtual int Assentamento() const { return 0; }
    // Work once per job, after the printer has taken every byte (the spooler's delivery, a pause).
    virtual void ConcluirTrabalho() {}
    // The job is withdrawn: after a failure, or a cancel before any byte went out. Whatever was not
    // sent must never reach the printer later. Raises nothing that matters: the loop ignores it.
    virtual void InterromperTrabalho() {}
    // Always last: releases what IniciarTrabalho took.
    virtual void EncerrarTrabalho() {}
    // Whether the device's SendBytesCount and SendBytesInterval apply (not to the spooler, the
    // hooks and Bluetooth, which take a job whole).
    virtual bool EnviaEmPedacos() const { return false; }
    // Bytes the loop may have written that the printer has not taken yet; 0 = no limit. A window
    // keeps what a cancel cannot call back small.
    virtual uint64_t JanelaSemConfirmacao() { return 0; }
    // Milliseconds without progress before a send fails; 0 = no limit.
    virtual int TempoSemProgresso();
    // Periods of TempoSemProgresso in a row in which writes take nothing before the send fails.
    virtual int TentativasSemProgresso() const { return 1; }
    // The errors of a job that stopped moving: while writing (the loop has logged the attempts), and
    // while waiting for the printer to take what was written. Both raise.
    [[noreturn]] virtual void ErroEscrita(const TVornDeviceEnvio& AEnvio);
    [[noreturn]] virtual void ErroConfirmacao(const TVornDeviceEnvio& AEnvio);
    // The log line of each part of a job.
    virtual void LogEnvio() {}

    TVornDevice& Owner() const { return *fpOwner; }
    // The port text given to the last Conectar.
    const std::string& Porta() const { return fpPorta; }

    // Writes a line to the owning device's log.
    void GravaLog(const std::string& AString, bool Traduz = false) const;

    // Logs the error's class name and message, then raises it.
    template <class E> [[noreturn]] void DoException(const E& e) const {
        GravaLog(VornExceptionClassName(e) + ": " + e.what());
        throw e;
    }

protected:
    friend class TVornDeviceEnvio;
    // The job being sent, while one is open: " (a impressora recebeu X de Y bytes)" for an error.
    std::string TextoEnvio() const;

    TVornDevice* fpOwner;
    const TVornDeviceEnvio* fpEnvio = nullptr;
    std::string fpPorta;
};
