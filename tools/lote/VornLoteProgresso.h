#pragma once
// The progress of a run on standard error, for a run that lasts: nothing during its first AposMs (a
// short run stays quiet), then a line per 1,000 labels the printer took ("2.000 de 10.000
// etiquetas"), for a log; or, on a terminal, one line redrawn as a bar, ended when the run ends.

#include "impressao/VornImpressaoGondola.h"

#include <QElapsedTimer>

#include <ostream>

class TVornProgressoLote {
public:
    TVornProgressoLote(std::ostream& Erros, int AposMs, bool Terminal);
    ~TVornProgressoLote();
    TVornProgressoLote(const TVornProgressoLote&) = delete;
    TVornProgressoLote& operator=(const TVornProgressoLote&) = delete;

    // The run's progress, as its AoAndar gives it.
    void Andou(const TVornAndamentoImpressao& Andamento);

private:
    std::ostream& fErros;
    int fAposMs;
    bool fTerminal;
    QElapsedTimer fRelogio;
    size_t fMilhares = 0; // thousands of labels already reported
    bool fBarra = false;
};
