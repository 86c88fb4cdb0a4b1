#pragma once
// The per-label table of a print run without one stored row per label: the list's rows with their
// quantities, and the label at any position of the run found from them. A run of a million labels of
// one product holds one row.

#include "impressao/VornRegistroEtiqueta.h"

#include <cstddef>
#include <vector>

class TVornEtiquetasImpressao {
public:
    TVornEtiquetasImpressao() = default;
    // Each row of Lista counts QTIMPRESSAO labels; a row with an empty, zero or negative quantity
    // counts none.
    explicit TVornEtiquetasImpressao(const TVornListaEtiquetas& Lista);

    size_t size() const { return fFins.empty() ? 0 : fFins.back(); }
    bool empty() const { return size() == 0; }
    // Label i of the run (0-based, i < size()): its row with QTIMPRESSAO left empty.
    const TVornRegistroEtiqueta& operator[](size_t i) const;

    // Walks the labels from APrimeira on, in print order, without copying a row per label.
    class TCursor {
    public:
        bool Fim() const { return fLinha >= fTabela->fLinhas.size(); }
        const TVornRegistroEtiqueta& operator*() const { return fTabela->fLinhas[fLinha]; }
        TCursor& operator++();

    private:
        friend class TVornEtiquetasImpressao;
        const TVornEtiquetasImpressao* fTabela = nullptr;
        size_t fLinha = 0;
        size_t fPosicao = 0; // the label's position in the run
    };
    TCursor Percorrer(size_t APrimeira) const;

private:
    TVornListaEtiquetas fLinhas; // the rows that print, QTIMPRESSAO empty
    std::vector<size_t> fFins;   // labels up to the end of each row
};
