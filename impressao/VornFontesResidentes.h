#pragma once
// What the printers' resident fonts measure, so that the print run knows how wide a text prints
// before it is sent. Sizes are printer dots. Only fonts whose characters all have the same width are
// measured; a scalable font, or a font a language does not have, has no measure.
//
// ZPL II and ESC/Label: the letter fonts are dot matrices of a fixed size at every resolution, and
// the height and width a text command asks for are rounded to the nearest whole multiple of the
// matrix (at least one). PPLA, EPL2 and PPLB: numbered fonts in a cell that the width and height
// multipliers repeat, the characters keeping about their size in millimetres at every resolution
// (EPL2 and PPLB printers have cells of their own at 300 dpi; PPLA cells grow from 203 dpi).

#include "engine/VornETQTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TVornMedidaTexto {
    int32_t Largura = 0; // from the first character's left edge to the last one's cell end
    int32_t Altura = 0;
};

// The size of a text of NumCaracteres characters printed with Fonte and the multipliers as the
// writer of AModelo receives them (a ZPL II width and height in dots, a PPLA or EPL2 multiplier).
std::optional<TVornMedidaTexto> MedirTexto(TVornETQModelo AModelo, TVornETQDPI ADPI, const std::string& Fonte,
                                           int32_t MultiplicadorH, int32_t MultiplicadorV,
                                           size_t NumCaracteres);

// A font and the width value the writer receives for it.
struct TVornLarguraFonte {
    std::string Fonte;
    int32_t MultiplicadorH = 0;
};

// The narrower ways of printing a text set in Fonte at MultiplicadorH, in the order a fit tries
// them: the same font at each smaller width multiple, then each smaller font of the language (the
// general-purpose ones, not the OCR fonts), from its widest multiple that is still narrower than the
// original down to a single one. Empty for a font that has no measure.
std::vector<TVornLarguraFonte> LargurasMenores(TVornETQModelo AModelo, TVornETQDPI ADPI,
                                               const std::string& Fonte, int32_t MultiplicadorH);
