#pragma once
// The printer settings of a print run: the values the settings tab of the main window holds, with the
// defaults every start brings back, the six of them the settings file keeps (section [Alinhamento]),
// the ports a start offers, and the activation that hands the settings to the label printer component.
// The window and the command-line runs share all of it, so that both print alike from the same file.

#include "engine/VornETQ.h"
#include "impressao/VornAvisosGondola.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

// Every setting the activation hands to the component. The defaults are the settings tab's at start;
// the stored four (temperature, model, port, advance) come from the settings file on top of them.
struct TVornConfigImpressao {
    std::string Porta;
    TVornETQModelo Modelo = etqPpla;
    TVornETQDPI DPI = dpi203;
    int32_t Temperatura = 10;
    int32_t MargemEsquerda = 5; // millimetres
    int32_t Velocidade = -1;    // -1: the printer's own speed
    // The tab's lists start with no selection: the component keeps it as 255, a value no writer tests.
    TVornETQBackFeed BackFeed = static_cast<TVornETQBackFeed>(255);
    TVornETQOrigem Origem = static_cast<TVornETQOrigem>(255);
    bool LimparMemoria = true;
    TVornETQPaginaCodigo PaginaDeCodigo = pce850;
    int32_t Avanco = 600; // the label advance handed to the last label and to the job
};

// The section [Alinhamento] of the settings file, as stored: integers that read as their default when
// missing or not integers, the advance as the text typed, and the label size (for the preview and
// the warnings only; never sent to the printer), whose default stands for a size outside its range.
struct TVornAlinhamento {
    int Temperatura = 10;
    int Modelo = 1; // position in the model list (etqPpla)
    int Porta = 0;  // position in the port list found at that start; -1 for a port typed by hand
    QString Avanco = QStringLiteral("600");
    TVornTamanhoEtiqueta Tamanho;
};
// The label sizes the settings accept, in millimetres.
constexpr double kMedidaEtiquetaMinimaMm = 10;
constexpr double kMedidaEtiquetaMaximaMm = 300;

// The settings file: beside the program, named like it with ".ini", while the program's folder (or
// that file) is writable; otherwise "etiquetas.ini" in the user's configuration folder.
QString ArquivoConfiguracao();
// The same rule for a program in Pasta whose settings file is Nome ("etiquetas.ini"): a second program
// installed beside the window reads the window's file.
QString ArquivoConfiguracao(const QString& Pasta, const QString& Nome);

// The integer a settings field holds, Padrao when its text is not an integer.
int InteiroOu(const QString& Texto, int Padrao);

// Reads [Alinhamento]; a missing file gives the defaults.
TVornAlinhamento LerAlinhamento(const QString& Arquivo);
// Writes the six keys of [Alinhamento], leaving the file's other sections alone. Throws
// std::runtime_error "Não foi possível gravar o arquivo ..." when the file cannot be written.
void GravarAlinhamento(const QString& Arquivo, const TVornAlinhamento& Alinhamento);

// The ports a start offers, in this order: the serial ports COM1-COM64 found, the USB label printers
// ("USB:" + name), the spooler's queues ("RAW:" + name).
QStringList PortasEncontradas(TVornDevice& Dispositivo);

// The activation at the start of every print run: deactivates the component, hands it every setting
// (resolution before model, so that a model change keeps it; millimetres as the unit) and activates
// it. A USB printer recognised as another model gets a new writer, which carries over neither the code
// page nor back-feed and origin: they are handed to it again. Activation errors (a port that cannot be
// opened, a device that is no label printer) are the component's own exceptions; an empty port fails
// first, with "Porta não definida", and leaves the component as it was.
// Hands every setting to an inactive component (resolution before model, so that a model change keeps
// it; millimetres as the unit) without activating it: the activation's settings, also for a component
// that composes into memory.
void AplicarConfiguracoes(TVornETQ& VornETQ, const TVornConfigImpressao& Config);
void AtivarVornETQ(TVornETQ& VornETQ, const TVornConfigImpressao& Config);
