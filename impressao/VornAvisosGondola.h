#pragma once
// What the operator should know about a gondola label before it prints: an element that falls
// outside the label, and a bar code that is empty or that a scanner would not read as the product's
// (VornCodigoBarras.h). The window marks the list's rows and the preview shows them per label; a
// command-line run prints them. Nothing here changes the label or the store's data.

#include "impressao/VornMedidasGondola.h"
#include "impressao/VornRegistroEtiqueta.h"

#include <cstdint>
#include <string>
#include <vector>

// The label's size as the operator sets it for the preview and the warnings (millimetres). It is
// never sent to the printer: the printer's own configuration decides the label it prints on.
struct TVornTamanhoEtiqueta {
    double LarguraMm = 100;
    double AlturaMm = 35;
};

enum TVornTipoAviso : uint8_t { avForaDaEtiqueta, avBarrasInvalido, avBarrasVazio };

struct TVornAvisoEtiqueta {
    TVornTipoAviso Tipo;
    std::string Mensagem; // Portuguese: "O preço ultrapassa a etiqueta", "Código de barras vazio", ...
};

// The warnings of the label that Registro prints on a printer with AImpressora's settings, in this
// order: the elements outside the label (in drawing order), then the bar code's.
std::vector<TVornAvisoEtiqueta> AvisosGondola(const TVornRegistroEtiqueta& Registro,
                                              const TVornImpressoraGondola& AImpressora,
                                              const TVornTamanhoEtiqueta& ATamanho);

// Labels of the list (each row counted as often as it prints) whose bar code is not valid; empty codes
// are not counted.
int64_t EtiquetasComBarrasInvalido(const TVornListaEtiquetas& Lista);
