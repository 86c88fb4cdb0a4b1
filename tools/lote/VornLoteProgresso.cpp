/*
 * Reports print progress on the error stream. The timer starts at construction, and each Andou
 * call does nothing until AposMs have passed. After that it either redraws a bar with '\r' on a
 * terminal or writes one line per thousand labels crossed. The destructor ends the bar's line.
 */
#include "tools/lote/VornLoteProgresso.h"

#include "impressao/VornFormato.h"

#include <QString>

#include <algorithm>
#include <string>

namespace {

QString Milhares(size_t n) {
    // The "#,##0" pattern groups the thousands, giving lines such as the header's "2.000 de
    // 10.000".
    return FormatFloat(QStringLiteral("#,##0"), static_cast<double>(n));
}

} // namespace

TVornProgressoLote::TVornProgressoLote(std::ostream& Erros, int AposMs, bool Terminal)
    : fErros(Erros), fAposMs(AposMs), fTerminal(Terminal) {
    fRelogio.start();
}

TVornProgressoLote::~TVornProgressoLote() {
    if (fBarra) fErros << '\n' << std::flush;
}

void TVornProgressoLote::Andou(const TVornAndamentoImpressao& a) {
    // A zero Total is skipped, which also keeps the bar's division below from dividing by zero.
    if (a.Total == 0 || fRelogio.elapsed() < fAposMs) return;
    if (fTerminal) {
        constexpr size_t kLargura = 30;
        // Recebidas is capped at Total so the bar never overfills. For 2,500 of 10,000 labels,
        // 2500 * 30 / 10000 gives 7 full cells.
        const size_t Cheias = std::min(a.Recebidas, a.Total) * kLargura / a.Total;
        fErros << "\r[" << std::string(Cheias, '#') << std::string(kLargura - Cheias, '-') << "] "
               << QStringLiteral("%1 de %2 etiquetas")
                      .arg(Milhares(a.Recebidas), Milhares(a.Total))
                      .toStdString()
               << std::flush;
        fBarra = true;
        return;
    }
    // A loop rather than a single test, so a jump from 900 to 3,200 writes the 1.000, 2.000 and
    // 3.000 lines. The first call after the delay catches up on every thousand passed before it.
    while (fMilhares < a.Recebidas / 1000) {
        ++fMilhares;
        fErros << QStringLiteral("%1 de %2 etiquetas")
                      .arg(Milhares(fMilhares * 1000), Milhares(a.Total))
                      .toStdString()
               << '\n';
    }
    fErros.flush();
}
