/*
 * Keeps the bytes a link delivered but a read did not take, and serves reads from them before
 * asking the link for more. Each read calls the caller's packet reader until it is satisfied or
 * its deadline passes.
 */
#include "device/VornBufferLeitura.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

namespace {

using Relogio = std::chrono::steady_clock;

// Milliseconds left until the deadline, at least 1 so that a read still waits a little.
int Restante(Relogio::time_point Prazo) {
    // A deadline already passed gives 1, never a negative wait.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Prazo - Relogio::now()).count();
    return static_cast<int>(std::max<int64_t>(ms, 1));
}

} // namespace

std::string TVornBufferLeitura::Pacote(int ATimeOut, const TLerPacote& Ler) {
    if (!fDados.empty()) return std::exchange(fDados, std::string());
    return Ler(ATimeOut);
}

std::string TVornBufferLeitura::Quantidade(size_t N, int ATimeOut, const TLerPacote& Ler) {
    const auto prazo = Relogio::now() + std::chrono::milliseconds(ATimeOut);
    // A time-out of 0 or less skips the loop and serves only the buffered bytes.
    while (fDados.size() < N && Relogio::now() < prazo)
        fDados += Ler(Restante(prazo));
    // Surplus stays: with "ABCDEF" buffered and N 4, "ABCD" is returned and "EF" waits for the
    // next read.
    std::string r = fDados.substr(0, N);
    fDados.erase(0, r.size());
    return r;
}

std::string TVornBufferLeitura::Terminado(const std::string& Terminador, int ATimeOut,
                                          const TLerPacote& Ler) {
    const auto prazo = Relogio::now() + std::chrono::milliseconds(ATimeOut);
    while (fDados.find(Terminador) == std::string::npos && Relogio::now() < prazo)
        fDados += Ler(Restante(prazo));
    const size_t pos = fDados.find(Terminador);
    // On time-out the gathered bytes stay buffered. An empty terminator is found at once, so
    // nothing is read and nothing returned.
    if (pos == std::string::npos) return {};
    std::string r = fDados.substr(0, pos);
    fDados.erase(0, pos + Terminador.size());
    return r;
}
