#pragma once
// The job a print run sends, composed into memory instead of a printer, for the preview: the run is
// the print run itself (ImprimirGondolas) on the caller's component, whose port is replaced for the
// call by one that hands the bytes back. What the preview draws is therefore what the printer gets.

#include "impressao/VornImpressaoGondola.h"

#include <string>

// The bytes ImprimirGondolas sends for Lista with Avanco on a component set up as VornETQ is (model,
// resolution, margin, code page and every other setting). VornETQ must be inactive and is left
// inactive; its port is put back. Failures are the run's own.
std::string ComporGondolas(TVornETQ& VornETQ, const TVornListaEtiquetas& Lista, int32_t Avanco);
