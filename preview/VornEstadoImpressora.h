#pragma once
// The printer state that a label inherits from the commands before it: what a job's earlier labels
// and settings leave behind (code page, stored graphics, home position, defaults). One struct for
// the three families of languages; each reader uses its own part.
//
// Stored graphics are kept as byte ranges of the job, decoded only when a label recalls them.

#include "preview/VornVisualizador.h"

#include <cstddef>
#include <map>
#include <string>

struct TVornGraficoArmazenado {
    // The bytes of the graphic in the job, and how they are written.
    size_t Inicio = 0;
    size_t Tamanho = 0;
    enum TFormato : uint8_t { fgHexa, fgPcx, fgPng, fgBmp, fgHexaPpla, fgZ64, fgBase64 } Formato = fgHexa;
    // Hexadecimal raster: bytes per row (the row count follows from the total).
    int BytesPorLinha = 0;
    int TotalBytes = 0;
};

struct TVornEstadoImpressora {
    // ---- ZPL II and ESC/Label ----
    char PrefixoFormato = '^';
    char PrefixoControle = '~';
    char Delimitador = ',';
    int TabelaCaracteres = 0;     // ^CI
    int OrigemX = 0, OrigemY = 0; // ^LH
    bool ReversoEtiqueta = false; // ^LR
    int LarguraImpressao = 0;     // ^PW, 0 when not set
    int ComprimentoEtiqueta = 0;  // ^LL, 0 when not set
    char FontePadrao = 'A';       // ^CF
    int FontePadraoAltura = 9, FontePadraoLargura = 5;
    int ModuloBarras = 2; // ^BY
    double RazaoBarras = 3.0;
    int AlturaBarras = 10;
    char OrientacaoPadrao = 'N'; // ^FW

    // ---- EPL2 / PPLB ----
    int PaginaEpl = 437;                    // I8,n
    int ReferenciaX = 0, ReferenciaY = 0;   // R
    int LarguraEpl = 0, ComprimentoEpl = 0; // q, Q

    // ---- PPLA ----
    bool PolegadasPpla = false; // STX n / STX m
    int PaginaPpla = 437;       // STX KI<

    // Stored graphics by name as the job gives it (upper case; ZPL names with their device).
    std::map<std::string, TVornGraficoArmazenado> Graficos;
};
