#pragma once
// The print run of gondola labels, without the window: the label list expanded into one row per
// label, the gondola layout in its three variants, and the run itself on a component that the
// settings tab has configured and activated. The main window's "Imprimir" button is AtivarVornETQ
// followed by ImprimirGondolas; tests and benchmarks call the same functions without a window.
//
// Coordinates and sizes are millimetres (activation sets the component's Unidade); the component
// adds its MargemEsquerda to every horizontal position. Failures are the component's and the
// device's own exceptions, passed on unchanged.

#include "engine/VornETQ.h"
#include "impressao/VornLayoutGondola.h"
#include "impressao/VornRegistroEtiqueta.h"

#include <QString>

#include <cstdint>

// One row per physical label: each row of Lista repeated QTIMPRESSAO times, in list order, with
// QTIMPRESSAO left empty; a row with an empty, zero or negative quantity adds nothing.
TVornListaEtiquetas ExpandirEtiquetas(const TVornListaEtiquetas& Lista);

// The price as the label prints it: "##,##0.00", '.' grouping thousands and ',' before the decimals
// (1234.5 -> "1.234,50", 1000000 -> "1.000.000,00").
QString TextoPreco(double Preco);

// Draws one label's content in the layout "GÔNDOLA 1 COLUNA" with the variant of the component's
// Modelo (VornLayoutGondola.h): a price wider than its box in a narrower width (PrecoQueCabe), a valid
// EAN-8 or UPC-A code in its own symbology (EtiquetaGondola). The label must have been opened
// (IniciarEtiqueta).
void DesenharGondola(TVornETQ& VornETQ, const TVornRegistroEtiqueta& Etiqueta);

// The last label's closing, and the job's, with one copy and the settings tab's advance.
void FinalizarEtiquetaComCopiasEAvanco(TVornETQ& VornETQ, int32_t Avanco);
void ImprimirEtiquetaComCopiasEAvanco(TVornETQ& VornETQ, int32_t Avanco);

// The run on an activated component: Etiquetas receives ExpandirEtiquetas(Lista) before anything is
// drawn (so it holds the run's rows even when the run fails), then every label is opened and drawn,
// each one finished with one copy and the advance, the job sent in one piece and the component deactivated. A
// failure ends the run where it happens and leaves the component active (the next activation deactivates it)
// with an empty command list: nothing of a failed run reaches a later job.
// An empty expansion still sends one blank label (the language's start and end commands).
void ImprimirGondolas(TVornETQ& VornETQ, const TVornListaEtiquetas& Lista, int32_t Avanco,
                      TVornListaEtiquetas& Etiquetas);
