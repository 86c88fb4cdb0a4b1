#pragma once
// The drawing surface of one label: draws ink as the printer lays it (one pixel per dot), records
// every element with its ink's bounding box, and collects the findings that go under the picture.
//
// Every element is one filled path, so a reversed field (ink that inverts what is under it) inverts
// each dot once.

#include "preview/VornVisualizador.h"

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <optional>
#include <string>

// A printer-resident font drawn with a scalable face at the printer's cell size. Fixed-pitch fonts
// put each character in a cell of Avanco dots; a scalable font (Escalavel) lays characters out by
// their own widths, at Altura dots per em and a width of Largura.
struct TVornFonteCelula {
    double Altura = 10;   // cell height in dots
    double Largura = 6;   // ink width of a character (fixed pitch), or the em width (scalable)
    double Avanco = 7;    // pitch (fixed pitch only)
    double Base = 8;      // baseline, from the cell's top
    double Maiuscula = 7; // height of a capital letter
    bool Escalavel = false;
    bool SoMaiusculas = false;
};

// Rotation of a field, clockwise, as the languages number it.
enum TVornRotacao : uint8_t { rot0, rot90, rot180, rot270 };

// The path of a text row laid out in the font's cell, with the cell row's top-left at (0,0), and
// the width of the cell row (the sum of the advances).
QPainterPath CaminhoTexto(const QString& ATexto, const TVornFonteCelula& AFonte,
                          double* ALarguraCelulas = nullptr);

// The modules of a bar code as the printer encodes it.
struct TVornSimbolo {
    std::string Dados;                     // what is encoded, with the check digit the printer adds
    std::string Simbologia;                // "EAN-13", ...
    std::string Legivel;                   // the human-readable line
    int Modulos = 0;                       // width in modules
    std::vector<bool> Barras;              // one per module, true for a bar (linear symbols)
    std::vector<std::vector<bool>> Matriz; // 2D symbols: rows of modules
    std::vector<bool> Guardas;             // linear EAN/UPC: modules whose bars run down into the digits line
    std::string Erro;                      // why nothing can be drawn; empty when the symbol is good
};

// Kinds the readers ask for; EAN and UPC take their digits without a check digit (12, 7, 11) and
// the printer computes it: a given check digit is dropped.
enum TVornTipoSimbolo : uint8_t {
    tsEan13,
    tsEan8,
    tsUpcA,
    tsCode128,
    tsCode39,
    tsCode93,
    tsInterleaved25,
    tsStandard25,
    tsCodabar,
    tsMsi,
    tsCode11,
    tsQRCode
};
TVornSimbolo Codificar(TVornTipoSimbolo ATipo, const std::string& ADados, int AOpcao = 0);

// A linear symbol with its bars' top-left at (0,0): AModulo dots per module, bars AAltura dots
// tall, the human-readable line under the bars (or above them) when ALegivel. EAN and UPC put their
// first digit left of the bars and extend their guard bars into the digits' line.
QPainterPath CaminhoBarras(const TVornSimbolo& ASimbolo, double AModulo, double AAltura, bool ALegivel,
                           bool AAcima);
// A 2D symbol with its top-left at (0,0), AModulo dots per module.
QPainterPath CaminhoMatriz(const TVornSimbolo& ASimbolo, double AModulo);

class TVornTela {
public:
    TVornTela(int ALargura, int AAltura);

    int Largura() const { return fLargura; }
    int Altura() const { return fAltura; }

    // Colours of the next elements (ESC/Label): ink and the field's background, each with an
    // opacity of 0..255. Black ink at 255 on no background is the default.
    void DefinirCores(QColor AFrente, QColor AFundo);
    void CoresPadrao();
    // Whole-label reversal (every element inverts what is under it).
    void DefinirReversoEtiqueta(bool AReverso) { fReversoEtiqueta = AReverso; }

    // Fills APath (in label dots). AReverso inverts instead of inking. Returns the ink's bounding
    // box and records the element.
    QRect Pintar(const QPainterPath& APath, bool AReverso, TVornTipoElemento ATipo, const std::string& ADados,
                 const std::string& ASimbologia, const std::string& AComando, size_t APosicao,
                 const std::string& ADescricao);
    // Draws a picture (1 = ink) with its top-left at (AX, AY), magnified.
    void PintarImagem(const QImage& AMono, int AX, int AY, int AMagX, int AMagY, bool AReverso,
                      const std::string& ANome, const std::string& AComando, size_t APosicao);

    void Aviso(const std::string& ATexto);
    void NaoVisualizado(const std::string& AComando);
    void SetCopias(int ACopias) { fResultado.Copias = ACopias; }

    // Nothing drawn yet.
    bool Vazia() const { return fResultado.Elementos.empty(); }
    TVornEtiquetaVisualizada Resultado();

private:
    void Registrar(const QRect& ACaixa, TVornTipoElemento ATipo, const std::string& ADados,
                   const std::string& ASimbologia, const std::string& AComando, size_t APosicao,
                   const std::string& ADescricao);

    int fLargura, fAltura;
    QColor fFrente = Qt::black;
    std::optional<QColor> fFundo;
    bool fReversoEtiqueta = false;
    TVornEtiquetaVisualizada fResultado;
};

// Text for a finding: the bytes of a command made readable (control bytes by name, cut long).
std::string TrechoLegivel(std::string_view ABytes, size_t AMaximo = 40);
