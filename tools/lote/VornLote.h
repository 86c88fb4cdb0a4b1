#pragma once
// A print run without the window: the label list built from the store (the recorded label requests,
// a list file or internal codes) with the window's rules, the printer set up from the settings file
// and the command line, the job composed and sent by the same print run as the window's "Imprimir",
// and, when asked, the printed requests taken off the requests table.
//
// Nothing is interactive. Messages go to Erros (one line each, naming the row, product or port), the
// closing summary to Saida; the result is the exit status.

#include "tools/lote/VornLoteOpcoes.h"

#include <QString>

#include <ostream>

struct TVornAmbienteLote {
    QString PastaPrograma;           // where sys.txt and etiquetas.ini are looked for first
    std::istream* Entrada = nullptr; // what "--lista -" reads
    // Progress goes to Erros once a run has lasted this long: a line per 1,000 labels the printer
    // took, or one line redrawn as a bar when Erros is a terminal.
    int ProgressoAposMs = 1000;
    bool ErrosNoTerminal = false;
};

TVornSaidaLote ExecutarLote(const TVornOpcoesLote& Opcoes, const TVornAmbienteLote& Ambiente,
                            std::ostream& Saida, std::ostream& Erros);
