#pragma once
// The one send loop of the device layer. Every transport goes through it: a transport only says how
// to write some bytes waiting at most so long (Escrever) and how many bytes the printer has taken
// (Recebidos), plus the work it does once per job (open the port, the spooler job, a pause after
// it). The loop does the rest, the same way for all of them:
//
//   - pieces of the device's SendBytesCount with a pause of SendBytesInterval after each (for the
//     transports that pace; see TVornDeviceClass::EnviaEmPedacos), and the transport's
//     MaxBandwidth;
//   - a send that makes no progress for the transport's time-out fails with the transport's error;
//   - the end of a job waits until the printer has taken every byte (the acknowledgement: the TCP
//     peer's, the serial line's drain, the spooler's delivery), so that a job is never reported sent
//     when the printer did not take it;
//   - progress: bytes written and taken, and how many label ends (marks the caller gives with each
//     part) have been written and taken;
//   - cancel: a request stops the job at the next label end, so that no partial label is left
//     behind; what was written goes out, nothing else does.
//
// One object is one job. A job may come in parts (the print run hands over its labels a piece at a
// time) and is still one job for the transport: one open, one spooler job, one pause.
//
// Threads: a job runs on one thread, the one that calls Enviar and Concluir (the caller's, or the
// print run's worker); the transport and the device are used from it alone while the job is open.
// The cancel flag is the only thing another thread touches. The progress callback and the device's
// ProcessarMensagens run on the sending thread.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class TVornDevice;
class TVornDeviceClass;

class TVornDeviceEnvio {
public:
    struct TAndamento {
        uint64_t Escritos = 0;      // bytes the transport has taken
        uint64_t Recebidos = 0;     // bytes the printer has taken
        uint64_t Entregues = 0;     // bytes handed to the job so far
        size_t MarcasEscritas = 0;  // label ends among the bytes written
        size_t MarcasRecebidas = 0; // label ends among the bytes the printer has taken
    };
    using TAoAndar = std::function<void(const TAndamento&)>;

    // Starts a job on ATransporte (its per-job work runs here). AAoAndar receives the progress, at
    // most every 50 ms and at the end; ACancelar, when set by any thread, stops the job at the next
    // label end.
    TVornDeviceEnvio(TVornDevice& ADevice, TVornDeviceClass& ATransporte, TAoAndar AAoAndar = {},
                     const std::atomic<bool>* ACancelar = nullptr);
    // A job still open is interrupted: nothing unsent reaches the printer later.
    ~TVornDeviceEnvio();
    TVornDeviceEnvio(const TVornDeviceEnvio&) = delete;
    TVornDeviceEnvio& operator=(const TVornDeviceEnvio&) = delete;

    // Sends AParte. AMarcas are the offsets in AParte where a label ends, ascending; the end of a part
    // always counts as one. Returns false when a cancel stopped the job (at a label end); Enviar then
    // sends nothing more. A failure raises the transport's error and interrupts the job.
    bool Enviar(std::string_view AParte, std::span<const size_t> AMarcas = {});
    // Ends the job: waits until the printer has taken every byte written, then the transport's
    // per-job end. A cancelled job that wrote nothing is withdrawn instead (the spooler's job is
    // cancelled). A failure raises the transport's error and interrupts the job.
    void Concluir();
    // Withdraws the job after a failure; raises nothing. Nothing unsent reaches the printer later.
    void Interromper() noexcept;

    // A whole job in one piece: what EnviaString does.
    static void Trabalho(TVornDevice& ADevice, TVornDeviceClass& ATransporte, std::string_view ABytes);

    bool Aberto() const { return fAberto; }
    bool Cancelado() const { return fParado; }
    const TAndamento& Andamento() const { return fAndamento; }
    // The bytes of the piece being written (the device's SendBytesCount, or the whole part).
    size_t Pedaco() const { return fPedaco; }
    // " (a impressora recebeu X de Y bytes)", for the transports' errors.
    std::string TextoRecebidos() const;

private:
    // Writes AParte (which starts at the job's byte ABase) from APos up to AFim; returns where it got:
    // AFim, or a label end before it when a cancel stopped the job.
    size_t Escrever(std::string_view AParte, uint64_t ABase, size_t APos, size_t AFim);
    bool CancelPedido() const { return fCancelar && fCancelar->load(std::memory_order_relaxed); }
    // Asks the transport how far the printer got; counts the label ends it covers.
    void Atualizar();
    void Reportar(bool AForcar);
    int TempoLimite() const;

    TVornDevice& fDevice;
    TVornDeviceClass& fTransporte;
    TAoAndar fAoAndar;
    const std::atomic<bool>* fCancelar;
    TAndamento fAndamento;
    // Absolute offsets of the label ends not yet written, and of those written but not yet taken.
    std::deque<uint64_t> fMarcasAEscrever;
    std::deque<uint64_t> fMarcasAReceber;
    // The last place a cancel may stop at: a label end written, or the end of the last part.
    uint64_t fSeguro = 0;
    size_t fPedaco = 0;
    size_t fPedacoConfigurado = 0; // what the log names: the device's SendBytesCount, or the part
    bool fAberto = false;
    bool fParado = false;
    std::chrono::steady_clock::time_point fUltimoRelato{};
};
