#pragma once
// The transport interface of the device front. The device owns one object per transport kind and
// makes one of them active according to its port text; every operation of the front that touches the
// line goes through the active transport. This base is itself the null transport: it accepts every
// send and discards it, and every read finds nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "util/VornUtilFilesIO.h"

class TVornDevice;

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
    virtual void EnviaString(const std::string& /*AString*/) {}
    virtual void EnviaByte(uint8_t AByte);
    virtual std::string LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador);
    virtual uint8_t LeByte(int ATimeOutMilissegundos);
    virtual void Limpar();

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
    TVornDevice* fpOwner;
    std::string fpPorta;
};
