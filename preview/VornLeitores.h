#pragma once
// The readers of the printer languages, one file each. Every reader splits a job into its labels
// (walking the commands without drawing, carrying the state from label to label) and draws one
// label from its byte range and the state at its start.

#include "preview/VornEstadoImpressora.h"
#include "preview/VornVisualizador.h"

#include <string>
#include <vector>

struct TVornDivisao {
    std::vector<TVornTrechoEtiqueta> Trechos;
    std::vector<std::string> Avisos;
};

TVornDivisao DividirZpl(const std::string& AJob);
TVornEtiquetaVisualizada DesenharZpl(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                                     const TVornParametrosVisualizacao& AParametros, bool AEscLabel);

TVornDivisao DividirEpl2(const std::string& AJob);
TVornEtiquetaVisualizada DesenharEpl2(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                                      const TVornParametrosVisualizacao& AParametros);

TVornDivisao DividirPpla(const std::string& AJob);
TVornEtiquetaVisualizada DesenharPpla(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                                      const TVornParametrosVisualizacao& AParametros);

// Shared by the readers.
int Arredondar(double v);
// Bytes in a printer code page (437, 850, 852, 860, 1250, 1252; 0 for UTF-8) -> text.
std::string TextoDaPagina(std::string_view ABytes, int APagina);
// Splits parameters at ADelimitador (no quoting).
std::vector<std::string_view> Parametros(std::string_view ATexto, char ADelimitador = ',');
// Integer of a parameter; AValor when empty or not a number.
int Inteiro(std::string_view ATexto, int AValor);
