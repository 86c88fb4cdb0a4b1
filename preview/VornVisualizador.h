#pragma once
// The job renderer: the bytes of a print job in, one picture per label out, drawn the way the
// printer would draw them, with what could not be drawn and what falls outside the label said.
//
// It reads jobs only; it does not link the engine, so it works for jobs written by any program.
// Qt Gui is used for QImage and QPainter only (no widgets, no display needed).
//
// A job is split once into its labels (cheap: byte ranges and the printer state that applies to
// each label, such as code page, stored graphics and settings), and each label is rendered on
// demand, so the first of ten thousand labels is shown without drawing the others.
//
// Units: the pictures have one pixel per printer dot; every position and box below is in dots, with
// (0,0) at the label's top-left corner as the label is read (the picture's own frame). A label that
// prints several copies is one picture with Copias above 1.

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The printer languages the renderer reads. The ordinals are those of the engine's printer models,
// so a model converts with a plain cast; PPLB jobs are EPL2 jobs and cannot be told apart from them.
enum TVornLinguagem : uint8_t { lgNenhuma, lgPpla, lgPplb, lgZplII, lgEpl2, lgEscLabel };

// "ZPL II", "PPLA", "EPL2", "PPLB", "ESC/Label"; "desconhecida" for lgNenhuma.
std::string NomeLinguagem(TVornLinguagem ALinguagem);

// The language a job is written in, from its first commands; lgNenhuma when none matches. EPL2 and
// PPLB jobs give lgEpl2.
TVornLinguagem DetectarLinguagem(std::string_view AJob);

struct TVornParametrosVisualizacao {
    // lgNenhuma: detected from the bytes (DetectarLinguagem).
    TVornLinguagem Linguagem = lgNenhuma;
    // The printer's resolution: 203, 300 or 600 dots per inch (8, 12 or 24 dots per millimetre).
    int DPI = 203;
    // The label's size in millimetres, used for the picture and for "outside the label" unless the
    // job sets its own size (print width, label length).
    double LarguraMm = 100.0;
    double AlturaMm = 30.0;
};

// Dots per millimetre of a resolution (7.99 for 203 dpi).
double PontosPorMm(int ADPI);

enum TVornTipoElemento : uint8_t {
    elTexto,
    elBarras, // a linear bar code, its human-readable line included in Caixa
    elQRCode,
    elCaixa, // boxes and lines
    elImagem,
};

// One thing drawn on a label.
struct TVornElemento {
    TVornTipoElemento Tipo = elTexto;
    // The ink's bounding box, in dots. It may reach past the label: such an element has Fora set.
    QRect Caixa;
    bool Fora = false;
    // Texts: the text as printed (UTF-8, after the code page). Bar codes and QR codes: the data
    // encoded, bar codes with the check digit the printer prints. Images: the stored image's name.
    std::string Dados;
    // Bar codes: the symbology ("EAN-13", "EAN-8", "UPC-A", "Code 128", ...); empty otherwise.
    std::string Simbologia;
    // The command that drew it as it appears in the job ("^FD", "A", "B", "X", "1F..."), and the
    // byte offset of that command in the job.
    std::string Comando;
    size_t Posicao = 0;
};

struct TVornEtiquetaVisualizada {
    // Width x height of the label in dots; white background, ink in black (or in the job's colours
    // for ESC/Label), Format_RGB32.
    QImage Imagem;
    std::vector<TVornElemento> Elementos;
    // Portuguese lines, one per finding, in job order: "não visualizado: ^XYZ" for a command not
    // drawn, "fora da etiqueta: ..." for ink that falls outside the label, and the renderer's other
    // findings (a bar code the printer refuses, a missing stored image, ...).
    std::vector<std::string> Avisos;
    // The commands that were not understood, as they appear in the job ("^XYZ", "~AB", "GW"), each
    // also in Avisos.
    std::vector<std::string> NaoVisualizados;
    int Copias = 1;
    // True when nothing was understood as drawn and nothing was reported.
    bool SemAvisos() const { return Avisos.empty(); }
};

// The byte range of one label in the job and the state in force at its start. The state is opaque;
// labels share it until a command changes it.
struct TVornEstadoImpressora;
struct TVornTrechoEtiqueta {
    size_t Inicio = 0; // first byte of the label's commands
    size_t Fim = 0;    // one past the last
    std::shared_ptr<const TVornEstadoImpressora> Estado;
};

class TVornVisualizador {
public:
    // Splits AJob into its labels. Does not draw; its time grows with the job's size only.
    TVornVisualizador(std::string AJob, const TVornParametrosVisualizacao& AParametros);
    ~TVornVisualizador();
    TVornVisualizador(const TVornVisualizador&) = delete;
    TVornVisualizador& operator=(const TVornVisualizador&) = delete;

    // The language used (given, or detected).
    TVornLinguagem Linguagem() const { return fLinguagem; }
    const TVornParametrosVisualizacao& Parametros() const { return fParametros; }
    const std::string& Job() const { return fJob; }

    // The number of labels (label formats) in the job.
    size_t Quantidade() const { return fTrechos.size(); }
    const TVornTrechoEtiqueta& Trecho(size_t AIndice) const { return fTrechos.at(AIndice); }

    // Draws label AIndice (0-based). Thread-safe between different calls on one object.
    TVornEtiquetaVisualizada Renderizar(size_t AIndice) const;

    // Findings outside every label (commands between labels that were not understood, bytes after
    // the last label, an unknown language), in Portuguese.
    const std::vector<std::string>& AvisosDoJob() const { return fAvisosJob; }

private:
    std::string fJob;
    TVornParametrosVisualizacao fParametros;
    TVornLinguagem fLinguagem = lgNenhuma;
    std::vector<TVornTrechoEtiqueta> fTrechos;
    std::vector<std::string> fAvisosJob;
};
