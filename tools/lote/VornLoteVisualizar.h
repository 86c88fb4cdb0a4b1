#pragma once
// --visualizar: the job a run composed, drawn by the job renderer into one PNG file per label
// (etiqueta-0001.png, ...), instead of being printed. The pictures come from the very bytes the
// printer would receive.

#include "engine/VornETQTypes.h"

#include <QString>

#include <ostream>
#include <string>

struct TVornVisualizacaoLote {
    int Etiquetas = 0; // pictures written
    int ComAvisos = 0; // labels with findings (each finding on Erros, naming the file)
};

// Draws Job, composed for Modelo at DPI, into Pasta (created when missing). Throws std::runtime_error
// naming the folder or the file that could not be written.
TVornVisualizacaoLote VisualizarJob(const std::string& Job, TVornETQModelo Modelo, TVornETQDPI DPI,
                                    const QString& Pasta, std::ostream& Erros);
