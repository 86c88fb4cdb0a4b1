#pragma once
// A job the virtual printer received: split into its labels by the job renderer, described in one
// line, and written to a folder on request.

#include "preview/VornVisualizador.h"
#include "tools/impressora-virtual/VornFormatos.h"
#include "tools/impressora-virtual/VornRecepcao.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A finding of the renderer: of a label (numbered from 1), or of the job as a whole (0).
struct TVornAviso {
    size_t Etiqueta = 0;
    std::string Texto;
};

class TVornTrabalhoVirtual {
public:
    TVornTrabalhoVirtual(int ANumero, TVornTrabalhoRecebido ARecebido,
                         const TVornParametrosVisualizacao& AParametros);

    int Numero() const { return fNumero; }
    // Where and when it came, and what cut it short; its bytes are Bytes().
    const TVornTrabalhoRecebido& Recebido() const { return fRecebido; }
    const std::string& Bytes() const { return fVisualizador->Job(); }
    const TVornVisualizador& Visualizador() const { return *fVisualizador; }
    size_t Etiquetas() const { return fVisualizador->Quantidade(); }

    // "Trabalho 3: 40 etiquetas, ZPL II, 11,2 KB, 14:02:31", then what cut the job short, if
    // anything ("; leitura parada após 2.048 bytes").
    std::string Resumo() const;

    // Writes etiqueta-0001.png, ... (one per label, at the printer's resolution), the job's bytes
    // as received (trabalho.prn) and, when there are findings, avisos.txt into APasta, which is
    // created. Returns the findings: the job's, then each label's. Fails with a Portuguese message
    // when a file cannot be written.
    std::vector<TVornAviso> Gravar(const std::filesystem::path& APasta) const;

private:
    int fNumero;
    TVornTrabalhoRecebido fRecebido;
    std::unique_ptr<TVornVisualizador> fVisualizador;
};

// "Etiqueta 2: ...", or the job's own finding as it is.
std::string TextoAviso(const TVornAviso& AAviso);

// The findings as lines, each text once with the labels it concerns ("Etiquetas 1 a 6, 9: ..."),
// in the order they first appear.
std::vector<std::string> AvisosAgrupados(const std::vector<TVornAviso>& AAvisos);

// A job's bytes for reading: control bytes by name ("[STX]", "[ESC]", "[CR]"), bytes above 126 as
// their decimal value in brackets, and a line break after each line feed, so the job's own lines
// stay lines.
std::string BytesVisiveis(std::string_view ABytes);

// The job folders already in APasta are trabalho-0001, trabalho-0002, ...: the highest number, or 0.
int UltimoTrabalhoGravado(const std::filesystem::path& APasta);
std::filesystem::path PastaDoTrabalho(const std::filesystem::path& APasta, int ANumero);
