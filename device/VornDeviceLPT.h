#pragma once
// Parallel-port and file transport (kinds dtParallel and dtFile).
//
// The port text names something opened like a file: "LPTn" is /dev/lp(n-1); "FILE:" + path, a path
// ending in ".txt" or any path is that file or device node. A file port is emptied at activation and
// appended to by every send; a device port is opened for writing at every send. Nothing is held open
// between sends. Names under /dev/ are never created: a missing device fails to open.
//
// Each send writes the job in pieces of the device's SendBytesCount bytes (all at once when 0) with a
// pause of SendBytesInterval ms after each. With UsarThread the job goes out from a sending thread in
// pieces of 256 bytes, each opened, written and closed on its own, while the caller watches the
// progress; a stall fails the send. The thread never outlives the send.

#include <atomic>
#include <string>

#include "device/VornDeviceClass.h"

class TVornDeviceLPT;

// The sending thread of one threaded send. It starts at construction and is joined at destruction.
class TVornThreadEnviaLPT;

class TVornDeviceLPT : public TVornDeviceClass {
public:
    explicit TVornDeviceLPT(TVornDevice* AOwner);
    ~TVornDeviceLPT() override;
    std::string_view ClassName() const override { return "TVornDeviceLPT"; }

    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void Desconectar(bool IgnorarErros = false) override;
    void EnviaString(const std::string& AString) override;

    // False: the port is written as a text channel; true: as a file stream (opened for reading and
    // writing when it is an existing file port).
    bool UsarStream() const { return fUsarStream; }
    void SetUsarStream(bool AValue) { fUsarStream = AValue; }
    // True: sends go through the sending thread.
    bool UsarThread() const { return fUsarThread; }
    void SetUsarThread(bool AValue) { fUsarThread = AValue; }

    // The file name of a port text: what follows "FILE:" (in any case), /dev/lp(n-1) for "LPTn",
    // otherwise the text itself.
    static std::string ObterNomeArquivo(const std::string& APorta);
    // Whether the owning device's port is a file port.
    bool IsTXTFilePort() const;

    void AbrirArquivo();
    void EnviarDados(const std::string& ABuffer);
    void FecharArquivo();
    void EnviarStringNormal(const std::string& AString);
    void EnviarStringThread(const std::string& AString);

private:
    friend class TVornThreadEnviaLPT;

    bool fUsarStream = false;
    bool fUsarThread = false;
    int fArquivo = -1;
    std::string fNomeAberto;
    // Set by a threaded send that gave up: a write waiting for the port stops waiting.
    std::atomic<bool> fParar{false};
};
