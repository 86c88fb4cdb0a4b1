#pragma once
// The print run of gondola labels, without the window: the label list as one row per label, the
// gondola layout in its three variants, and the run itself on a component that the settings tab has
// configured and activated. The main window's "Imprimir" button is AtivarVornETQ
// followed by ImprimirGondolas; tests and benchmarks call the same functions without a window.
//
// Coordinates and sizes are millimetres (activation sets the component's Unidade); the component
// adds its MargemEsquerda to every horizontal position. Failures are the component's and the
// device's own exceptions, passed on unchanged.

#include "engine/VornETQ.h"
#include "impressao/VornEtiquetasImpressao.h"
#include "impressao/VornLayoutGondola.h"
#include "impressao/VornRegistroEtiqueta.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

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

// How far a run got, as the printer's side acknowledged it. Label positions count from the start of
// the whole run, also in a run that resumes an earlier one.
struct TVornAndamentoImpressao {
    size_t Total = 0;          // labels of the whole run
    size_t Primeira = 0;       // the first label this run prints (0, or where an earlier one stopped)
    size_t Enviadas = 0;       // labels up to here have gone out on the line
    size_t Recebidas = 0;      // labels up to here the printer has taken
    uint64_t BytesEnviados = 0;
    uint64_t BytesRecebidos = 0;
    bool Cancelada = false;    // the operator stopped it; it ended at a label end
};

// What the caller asks of a run besides the list.
struct TVornControleImpressao {
    // The first label to print: 0, or Recebidas of an earlier run that stopped, to print the rest.
    size_t Primeira = 0;
    // Progress, on the thread that runs the print, at most every 50 ms and at the end.
    std::function<void(const TVornAndamentoImpressao&)> AoAndar;
    // Set by any thread: the run stops at the next label end; what was not sent never goes out.
    const std::atomic<bool>* Cancelar = nullptr;
};

// A run that failed after it began: what() is the component's or the device's own message, and
// Andamento says how many labels the printer took.
class EVornImpressaoInterrompida : public std::runtime_error {
public:
    EVornImpressaoInterrompida(const std::string& AMensagem, const TVornAndamentoImpressao& AAndamento)
        : std::runtime_error(AMensagem), fAndamento(AAndamento) {}
    const TVornAndamentoImpressao& Andamento() const { return fAndamento; }

private:
    TVornAndamentoImpressao fAndamento;
};

// The run on an activated component. Etiquetas receives the run's per-label table before anything is
// drawn (so it holds the run's labels even when the run fails). From Controle.Primeira on, every label
// is opened, drawn and finished with one copy and the advance; a bounded number of labels at a time
// goes to the device as one part of a single job (one open, one spooler job), so memory stays flat
// whatever the run's size, and the bytes reaching the printer are, in order, those of the one job
// the labels make. The run returns once the printer has taken every byte, and deactivates the
// component. An empty run still sends one blank label (the language's start and end commands).
//
// A cancel ends it at the next label end, returned with Cancelada set (the component is deactivated
// too). A failure ends it where it happens and raises EVornImpressaoInterrompida; the component stays
// active (the next activation deactivates it) with an empty command list: nothing of a failed run
// reaches a later job.
TVornAndamentoImpressao ImprimirGondolas(TVornETQ& VornETQ, const TVornListaEtiquetas& Lista, int32_t Avanco,
                                         TVornEtiquetasImpressao& Etiquetas,
                                         const TVornControleImpressao& Controle = {});
// The same run with the per-label table expanded into one row per label, for a caller that wants
// the rows themselves (a short run).
void ImprimirGondolas(TVornETQ& VornETQ, const TVornListaEtiquetas& Lista, int32_t Avanco,
                      TVornListaEtiquetas& Etiquetas);
