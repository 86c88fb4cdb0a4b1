#pragma once
// Where a gondola label's elements land, measured from the layout tables and the printers' resident
// fonts, and the price as it fits its box. Sizes are printer dots; horizontal positions count from the
// label's left edge with the component's left margin included, vertical ones from the edge the
// language measures rows from.

#include "impressao/VornLayoutGondola.h"
#include "impressao/VornRegistroEtiqueta.h"

#include <cstdint>
#include <string>
#include <vector>

// The component's settings that decide what a label measures.
struct TVornImpressoraGondola {
    TVornETQModelo Modelo = etqNenhum;
    TVornETQDPI DPI = dpi203;
    int32_t MargemEsquerda = 0; // millimetres
};
// The settings of an activated component.
TVornImpressoraGondola ImpressoraGondola(const TVornETQ& VornETQ);

// Millimetres to printer dots as the writers convert them (halves to the even integer).
int32_t MmParaPontos(double Mm, TVornETQDPI ADPI);

struct TVornRetangulo {
    int32_t Esquerda = 0;
    int32_t Topo = 0;
    int32_t Largura = 0;
    int32_t Altura = 0;
    int32_t Direita() const { return Esquerda + Largura; }
    int32_t Base() const { return Topo + Altura; }
};

// The price element of ALayout that keeps Preco (UTF-8) inside the price box: the table's own
// element when the text fits, byte for byte; otherwise the first narrower width that fits
// (LargurasMenores: a smaller width multiplier, then the next smaller font) at the same height value.
// When nothing fits, or the font has no measure, the table's element.
TVornTextoLayout PrecoQueCabe(const TVornLayoutGondola& ALayout, const TVornImpressoraGondola& AImpressora,
                              const std::string& Preco);

// One row of the label list as its label is drawn: the texts (the price as TextoPreco writes it), the
// price element as PrecoQueCabe gives it, and the bar code printed in its own symbology when it is a
// valid EAN-8 or UPC-A (an EAN-13 field would take its digits for another number); any other code
// goes to the table's symbology unchanged.
TVornEtiquetaGondola EtiquetaGondola(const TVornLayoutGondola& ALayout,
                                     const TVornImpressoraGondola& AImpressora,
                                     const TVornRegistroEtiqueta& Registro);

enum TVornElementoGondola : uint8_t { egFaixa, egDescricao, egBarras, egCaixaPreco, egMoeda, egPreco };

struct TVornElementoMedido {
    TVornElementoGondola Elemento;
    TVornRetangulo Retangulo;
};

// The elements of one label that have a measure, in drawing order. A text in a font without a measure
// is left out; a bar code counts its bars and the line of digits below them.
std::vector<TVornElementoMedido> MedirGondola(const TVornLayoutGondola& ALayout,
                                              const TVornImpressoraGondola& AImpressora,
                                              const TVornEtiquetaGondola& Etiqueta);
