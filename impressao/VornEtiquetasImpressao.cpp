/*
 * Keeps each printing row once, with fFins holding the running total of labels at the end of each
 * row. A label's position maps to its row by a binary search over those totals, both in operator[]
 * and in Percorrer. The cursor then moves to the next row each time its position reaches a row's
 * end.
 */
#include "impressao/VornEtiquetasImpressao.h"

#include <algorithm>

TVornEtiquetasImpressao::TVornEtiquetasImpressao(const TVornListaEtiquetas& Lista) {
    size_t total = 0;
    for (const TVornRegistroEtiqueta& r : Lista) {
        const int n = r.QTIMPRESSAO.value_or(0);
        if (n <= 0) continue;
        TVornRegistroEtiqueta linha = r;
        linha.QTIMPRESSAO.reset();
        fLinhas.push_back(std::move(linha));
        total += static_cast<size_t>(n);
        fFins.push_back(total);
    }
}

const TVornRegistroEtiqueta& TVornEtiquetasImpressao::operator[](size_t i) const {
    // For quantities 2 and 3, fFins is {2,5}. Label 2 finds 5, the first end above 2, at index 1,
    // so it belongs to row 1. A position at or past size() gives an index past the rows, and at()
    // throws std::out_of_range.
    const auto fim = std::upper_bound(fFins.begin(), fFins.end(), i);
    return fLinhas.at(static_cast<size_t>(fim - fFins.begin()));
}

TVornEtiquetasImpressao::TCursor TVornEtiquetasImpressao::Percorrer(size_t APrimeira) const {
    TCursor c;
    c.fTabela = this;
    c.fLinha = static_cast<size_t>(std::upper_bound(fFins.begin(), fFins.end(), APrimeira) - fFins.begin());
    c.fPosicao = APrimeira;
    return c;
}

TVornEtiquetasImpressao::TCursor& TVornEtiquetasImpressao::TCursor::operator++() {
    ++fPosicao;
    // Every stored row has a positive quantity, so each step crosses at most one end. Past the
    // last end, fLinha reaches the row count and Fim() becomes true.
    while (fLinha < fTabela->fFins.size() && fPosicao >= fTabela->fFins[fLinha])
        ++fLinha;
    return *this;
}
