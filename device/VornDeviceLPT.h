#pragma once
// Parallel-port and file transport (kinds dtParallel and dtFile).
//
// The port text names something opened like a file: "LPTn" is /dev/lp(n-1); "FILE:" + path, a path
// ending in ".txt" or any path is that file or device node. A file port is emptied at activation and
// appended to by every job; a device port is opened for writing for every job. Nothing is held open
// between jobs. Names under /dev/ are never created: a missing device fails to open.
//
// A job opens the port once and closes it at its end; its bytes go out through the device's send
// loop, in pieces of the device's SendBytesCount (all at once when 0) with a pause of
// SendBytesInterval ms after each. With UsarThread the port is instead opened, written and closed
// again for every 256 bytes of the job, so that another program may use it between pieces (the job
// itself may run on a thread of its own: the print run's). A write that takes nothing for the
// device's time-out fails the job.

#include <string>
#include <string_view>

#include "device/VornDescritor.h"
#include "device/VornDeviceClass.h"

class TVornDeviceLPT : public TVornDeviceClass {
public:
    explicit TVornDeviceLPT(TVornDevice* AOwner);
    ~TVornDeviceLPT() override;
    std::string_view ClassName() const override { return "TVornDeviceLPT"; }

    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = false) override;

    // The send loop's side (TVornDeviceClass).
    void IniciarTrabalho() override;
    size_t Escrever(std::string_view ABytes, int AEsperaMs) override;
    void EncerrarTrabalho() override { FecharArquivo(); }
    bool EnviaEmPedacos() const override { return !fUsarThread; }
    [[noreturn]] void ErroEscrita(const TVornDeviceEnvio& AEnvio) override;
    void LogEnvio() override;

    // False: the port is written as a text channel; true: as a file stream (opened for reading and
    // writing when it is an existing file port).
    bool UsarStream() const { return fUsarStream; }
    void SetUsarStream(bool AValue) { fUsarStream = AValue; }
    // True: the port is opened and closed again for every 256 bytes of a job.
    bool UsarThread() const { return fUsarThread; }
    void SetUsarThread(bool AValue) { fUsarThread = AValue; }

    // The file name of a port text: what follows "FILE:" (in any case), /dev/lp(n-1) for "LPTn",
    // otherwise the text itself.
    static std::string ObterNomeArquivo(const std::string& APorta);
    // Whether the owning device's port is a file port.
    bool IsTXTFilePort() const;

    // Opens the port for writing (a file port is appended to, or created); raises std::system_error.
    void AbrirArquivo();
    void FecharArquivo();

private:
    bool fUsarStream = false;
    bool fUsarThread = false;
    TVornDescritor fArquivo;
    std::string fNomeAberto;
    // With UsarThread: bytes left of the 256-byte piece the open port is taking.
    size_t fRestoPedaco = 0;
};
