/*
 * Runs one send job on a transport from start to end. The constructor hooks the job to the
 * transport and starts it. Enviar feeds it parts, which Escrever writes under the time-out, window
 * and bandwidth limits. Concluir waits until the printer has taken every written byte before
 * closing the job, and Interromper closes it instead after a failure or when it is destroyed still
 * open. Label-end marks move from fMarcasAEscrever to fMarcasAReceber as they are written, so a
 * cancel stops only at a label end (fSeguro).
 */
#include "device/VornDeviceEnvio.h"

#include <algorithm>
#include <thread>

#include "device/VornDevice.h"
#include "device/VornDeviceText.h"

using Relogio = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Longest wait inside the loop: a cancel, the progress and the host's events are looked at least
// this often.
constexpr int kFatiaMs = 50;
// Pause between looks while the printer takes what was written.
constexpr int kConfirmacaoMs = 5;

} // namespace

TVornDeviceEnvio::TVornDeviceEnvio(TVornDevice& ADevice, TVornDeviceClass& ATransporte, TAoAndar AAoAndar,
                                   const std::atomic<bool>* ACancelar)
    : fDevice(ADevice), fTransporte(ATransporte), fAoAndar(std::move(AAoAndar)), fCancelar(ACancelar) {
    // fpEnvio is set before IniciarTrabalho so the transport can see the job while starting, and
    // cleared if starting fails; fAberto is set only after success, so the destructor never
    // withdraws a job that never began.
    fTransporte.fpEnvio = this;
    try {
        fTransporte.IniciarTrabalho();
    } catch (...) {
        fTransporte.fpEnvio = nullptr;
        throw;
    }
    fAberto = true;
}

TVornDeviceEnvio::~TVornDeviceEnvio() {
    Interromper();
    if (fTransporte.fpEnvio == this) fTransporte.fpEnvio = nullptr;
}

void TVornDeviceEnvio::Trabalho(TVornDevice& ADevice, TVornDeviceClass& ATransporte,
                                std::string_view ABytes) {
    TVornDeviceEnvio envio(ADevice, ATransporte);
    envio.Enviar(ABytes);
    envio.Concluir();
}

std::string TVornDeviceEnvio::TextoRecebidos() const {
    // Received is clamped to Escritos, since a transport may report more; the total shown is
    // Entregues, every byte handed to Enviar, not only those written.
    const uint64_t recebidos = std::min(fTransporte.Recebidos(fAndamento.Escritos), fAndamento.Escritos);
    return " (a impressora recebeu " + vorn_device::Milhares(recebidos) + " de " +
           vorn_device::Milhares(fAndamento.Entregues) + " bytes)";
}

int TVornDeviceEnvio::TempoLimite() const {
    return std::max(fTransporte.TempoSemProgresso(), 0);
}

void TVornDeviceEnvio::Atualizar() {
    fAndamento.Recebidos = std::min(fTransporte.Recebidos(fAndamento.Escritos), fAndamento.Escritos);
    // Marks are queued in increasing order, so popping from the front counts each received label
    // once.
    while (!fMarcasAReceber.empty() && fMarcasAReceber.front() <= fAndamento.Recebidos) {
        fMarcasAReceber.pop_front();
        ++fAndamento.MarcasRecebidas;
    }
}

void TVornDeviceEnvio::Reportar(bool AForcar) {
    if (!fAoAndar) return;
    const auto agora = Relogio::now();
    // At most one report per 50 ms unless forced.
    if (!AForcar && agora - fUltimoRelato < milliseconds(kFatiaMs)) return;
    fUltimoRelato = agora;
    Atualizar();
    fAoAndar(fAndamento);
}

bool TVornDeviceEnvio::Enviar(std::string_view AParte, std::span<const size_t> AMarcas) {
    if (!fAberto || fParado) return false;
    try {
        fTransporte.LogEnvio();
        const uint64_t base = fAndamento.Entregues;
        fAndamento.Entregues += AParte.size();
        // Marks are offsets inside the part, made absolute and kept only if they lie within the
        // part and beyond the last queued mark. Example: base 1000, part size 400 and marks {0,
        // 200, 150, 500} queue only 1200.
        for (const size_t m : AMarcas)
            if (m > 0 && m <= AParte.size() &&
                (fMarcasAEscrever.empty() || base + m > fMarcasAEscrever.back()))
                fMarcasAEscrever.push_back(base + m);

        const TVornDevice& dev = fDevice;
        const bool pacing = fTransporte.EnviaEmPedacos();
        // With pacing and SendBytesCount 256, a 1000-byte part goes as 256, 256, 256 and 232
        // bytes, with the interval slept after every piece, the last included.
        const size_t tamanho =
            pacing && dev.SendBytesCount() > 0 ? static_cast<size_t>(dev.SendBytesCount()) : AParte.size();
        const int intervalo = pacing ? dev.SendBytesInterval() : 0;
        size_t pos = 0;
        while (pos < AParte.size()) {
            const size_t fim = std::min(AParte.size(), pos + tamanho);
            fPedaco = fim - pos;
            fPedacoConfigurado = tamanho;
            pos = Escrever(AParte, base, pos, fim);
            if (fParado) break;
            if (intervalo > 0) {
                fTransporte.GravaLog("  Sleep(" + std::to_string(intervalo) + ")");
                std::this_thread::sleep_for(milliseconds(intervalo));
            }
        }
        // The end of a part is a label end too: a cancel seen by now stops the job here.
        fSeguro = base + pos;
        if (CancelPedido()) fParado = true;
        Reportar(fParado);
        return !fParado;
    } catch (...) {
        Interromper();
        throw;
    }
}

size_t TVornDeviceEnvio::Escrever(std::string_view AParte, uint64_t ABase, size_t APos, size_t AFim) {
    const int limite = TempoLimite();
    const uint64_t janela = fTransporte.JanelaSemConfirmacao();
    const int banda = std::max(fTransporte.GetMaxSendBandwidth(), 0);
    const auto inicioBanda = Relogio::now();
    uint64_t escritosBanda = 0;
    auto progresso = Relogio::now();
    uint64_t recebidosAntes = fAndamento.Recebidos;
    int falhas = 0;
    bool anunciar = fTransporte.EnviaEmPedacos();
    size_t pos = APos;
    size_t fim = AFim;
    while (pos < fim) {
        // Example with ABase 0: if fSeguro is 200, the next mark is 500 and a cancel is seen at
        // pos 300, fim shrinks to 500. Writing up to 500 moves that mark into fSeguro, and the
        // next pass stops there. With no marks left, the end of the part is the stop point.
        if (CancelPedido()) {
            // Only whole labels: stop at the label end just written, or go on to the next one.
            if (ABase + pos == fSeguro) {
                fParado = true;
                return pos;
            }
            const uint64_t proxima = fMarcasAEscrever.empty()
                                         ? ABase + AParte.size()
                                         : std::min(fMarcasAEscrever.front(), ABase + AParte.size());
            fim = std::min(fim, static_cast<size_t>(proxima - ABase));
        }
        size_t quer = fim - pos;
        // banda is bytes per second: each write is capped at a tenth of it, and after each write
        // the loop sleeps until the time the bytes so far may take; with banda 1000, writes are
        // 100 bytes, and after 300 bytes it waits until 300 ms after the start.
        if (banda > 0) quer = std::min<size_t>(quer, static_cast<size_t>(std::max(1, banda / 10)));
        if (janela > 0) {
            // No more on its way than the transport allows, so that a cancel leaves little behind it.
            Atualizar();
            const uint64_t emVoo = fAndamento.Escritos - fAndamento.Recebidos;
            // With the window full the loop only watches the line and waits; growth of Recebidos
            // counts as progress, and a whole limit without it raises ErroConfirmacao.
            if (emVoo >= janela) {
                if (fAndamento.Recebidos > recebidosAntes) {
                    recebidosAntes = fAndamento.Recebidos;
                    progresso = Relogio::now();
                } else if (limite > 0 && Relogio::now() - progresso >= milliseconds(limite)) {
                    fTransporte.ErroConfirmacao(*this);
                }
                fTransporte.VerificarLinha(kConfirmacaoMs);
                fDevice.ProcessarMensagens();
                Reportar(false);
                continue;
            }
            quer = std::min<uint64_t>(quer, janela - emVoo);
        }
        // The write that starts a piece is logged, and each one that continues after the line took
        // only part of what it was given.
        if (anunciar) fTransporte.GravaLog("  BytesToSend:" + std::to_string(fPedacoConfigurado));
        anunciar = false;
        // Each write waits only until the limit would run out, between 1 and 50 ms: a limit of
        // 5000 with 4980 ms gone gives 20.
        int espera = kFatiaMs;
        if (limite > 0) {
            const auto passou = std::chrono::duration_cast<milliseconds>(Relogio::now() - progresso).count();
            espera = static_cast<int>(std::clamp<long long>(limite - passou, 1, kFatiaMs));
        }
        const size_t n = fTransporte.Escrever(AParte.substr(pos, quer), espera);
        if (n > 0) {
            pos += n;
            fAndamento.Escritos += n;
            progresso = Relogio::now();
            falhas = 0;
            anunciar = fTransporte.EnviaEmPedacos() && n < quer; // the line took only part of it
            while (!fMarcasAEscrever.empty() && fMarcasAEscrever.front() <= ABase + pos) {
                fSeguro = fMarcasAEscrever.front();
                fMarcasAReceber.push_back(fSeguro);
                fMarcasAEscrever.pop_front();
                ++fAndamento.MarcasEscritas;
            }
            if (banda > 0) {
                escritosBanda += n;
                std::this_thread::sleep_until(inicioBanda +
                                              std::chrono::microseconds(static_cast<long long>(
                                                  escritosBanda * 1000000 / static_cast<uint64_t>(banda))));
            }
        } else {
            fDevice.ProcessarMensagens();
            // A write that took nothing counts as a failure only once a whole limit has passed
            // without progress; the clock then restarts, so TentativasSemProgresso such periods in
            // a row lead to ErroEscrita.
            if (limite > 0 && Relogio::now() - progresso >= milliseconds(limite)) {
                ++falhas;
                fTransporte.GravaLog("  FailCount:" + std::to_string(falhas));
                if (falhas >= fTransporte.TentativasSemProgresso()) {
                    Atualizar();
                    fTransporte.ErroEscrita(*this);
                }
                progresso = Relogio::now();
            }
        }
        Reportar(false);
    }
    return pos;
}

void TVornDeviceEnvio::Concluir() {
    if (!fAberto) return;
    try {
        // The job counts as sent only once the printer has taken every byte written, and the queue of
        // what it has not taken must keep shrinking meanwhile.
        const int limite = TempoLimite();
        Atualizar();
        uint64_t anterior = fAndamento.Recebidos;
        auto progresso = Relogio::now();
        while (fAndamento.Recebidos < fAndamento.Escritos) {
            fTransporte.VerificarLinha(kConfirmacaoMs);
            Atualizar();
            if (fAndamento.Recebidos > anterior) {
                anterior = fAndamento.Recebidos;
                progresso = Relogio::now();
            } else if (limite > 0 && Relogio::now() - progresso >= milliseconds(limite)) {
                fTransporte.ErroConfirmacao(*this);
            }
            fDevice.ProcessarMensagens();
            Reportar(false);
        }
        // After the last byte is taken, the line is still watched for Assentamento milliseconds.
        if (fAndamento.Escritos > 0) fTransporte.VerificarLinha(fTransporte.Assentamento());
        if (fParado && fAndamento.Escritos == 0) {
            fTransporte.InterromperTrabalho();
        } else {
            fTransporte.ConcluirTrabalho();
        }
        // Cleared before EncerrarTrabalho, so if that raises, the Interromper in the handler
        // returns at once instead of ending the job twice.
        fAberto = false;
        fTransporte.EncerrarTrabalho();
        Atualizar();
        Reportar(true);
    } catch (...) {
        Interromper();
        throw;
    }
}

void TVornDeviceEnvio::Interromper() noexcept {
    if (!fAberto) return;
    fAberto = false;
    // Each transport call has its own guard, so a failure in one still lets the other and the
    // final report run.
    try {
        fTransporte.InterromperTrabalho();
    } catch (...) {
    }
    try {
        fTransporte.EncerrarTrabalho();
    } catch (...) {
    }
    try {
        // A withdrawn spooler job prints nothing: then the printer has taken nothing at all.
        if (fTransporte.Recebidos(fAndamento.Escritos) == 0) {
            fAndamento.Recebidos = 0;
            fAndamento.MarcasRecebidas = 0;
        } else {
            Atualizar();
        }
        if (fAoAndar) fAoAndar(fAndamento);
    } catch (...) {
    }
}
