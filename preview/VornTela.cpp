/*
 * Turns printer text, bar codes and pictures into filled paths in label dots and paints them on
 * one label's picture, recording every element it paints. CaminhoTexto lays text out from outlines
 * of one scalable face, cached per character under a lock. Codificar asks zint for a symbol's
 * modules, and CaminhoBarras and CaminhoMatriz turn those modules into paths. TVornTela owns the
 * picture and the result: Pintar and PintarImagem paint a path and hand its box to Registrar,
 * which flags ink past the label, and Resultado hands everything over once drawing is done.
 */
#include "preview/VornTela.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Printer-resident fonts are drawn with DejaVu Sans, scaled to the printer's cell: capitals as tall
// as the printer's, digits as wide as its cell's ink.
constexpr const char* kFace = "DejaVu Sans";
constexpr double kEm = 1000.0; // glyph outlines are taken at this size and scaled down

// One cache shared by every caller: outlines at kEm pixels keyed by character, plus the two
// measured sizes that turn a printer cell into a scale factor. Trava guards Caminhos, since Glifo
// inserts on a miss and labels may be drawn from several threads.
struct TGlifos {
    std::mutex Trava;
    std::unordered_map<char32_t, QPainterPath> Caminhos;
    double AlturaMaiuscula = 0; // of "H"
    double LarguraDigito = 0;   // ink of "0"
    QFont Fonte;

    // Hinting and kerning are off so an outline depends only on its character, which lets one
    // cached path serve every size once it is scaled.
    TGlifos() {
        Fonte = QFont(QString::fromLatin1(kFace));
        Fonte.setPixelSize(static_cast<int>(kEm));
        Fonte.setHintingPreference(QFont::PreferNoHinting);
        Fonte.setKerning(false);
        // Both reference sizes are measured here, once. The constructor calls Glifo without the
        // lock because a function-local static is initialised only once.
        AlturaMaiuscula = Glifo(U'H').boundingRect().height();
        LarguraDigito = Glifo(U'0').boundingRect().width();
    }

    // Must be called with the lock held (or from the constructor).
    const QPainterPath& Glifo(char32_t c) {
        // A miss builds the outline with its baseline at y=0, so callers only translate to the
        // cell's baseline. The returned reference stays valid because unordered_map never moves
        // its elements when it inserts or rehashes.
        auto it = Caminhos.find(c);
        if (it != Caminhos.end()) return it->second;
        QPainterPath p;
        p.addText(QPointF(0, 0), Fonte, QString::fromUcs4(&c, 1));
        return Caminhos.emplace(c, p).first->second;
    }
};

// Function-local static: built on first use, and the language guarantees a single initialisation
// even when threads race.
TGlifos& Glifos() {
    static TGlifos g;
    return g;
}

} // namespace

QPainterPath CaminhoTexto(const QString& ATexto, const TVornFonteCelula& AFonte, double* ALarguraCelulas) {
    TGlifos& g = Glifos();
    std::lock_guard<std::mutex> trava(g.Trava);
    // Upper-casing happens before layout, so the reported width counts the upper-cased text.
    const QString texto = AFonte.SoMaiusculas ? ATexto.toUpper() : ATexto;
    // sy maps the face's capital height to the printer's. With Maiuscula 7 and an H measuring 700
    // units at kEm, sy is 0.01. The same sy applies in both branches.
    const double sy = AFonte.Maiuscula / g.AlturaMaiuscula;
    QPainterPath r;
    r.setFillRule(Qt::WindingFill);
    if (AFonte.Escalavel) {
        // A scalable font is stretched horizontally by its width-to-height ratio, and a zero
        // Altura keeps it unstretched. Advances come from the face's own metrics times sx, so
        // proportional spacing is kept.
        const double sx = sy * (AFonte.Altura > 0 ? AFonte.Largura / AFonte.Altura : 1.0);
        QFontMetricsF m(g.Fonte);
        double x = 0;
        for (char32_t c : texto.toUcs4()) {
            const QPainterPath& p = g.Glifo(c);
            QTransform t;
            t.translate(x, AFonte.Base);
            t.scale(sx, sy);
            r.addPath(t.map(p));
            x += m.horizontalAdvance(QString::fromUcs4(&c, 1)) * sx;
        }
        if (ALarguraCelulas) *ALarguraCelulas = x;
        return r;
    }
    // Fixed pitch: sx makes a digit's ink exactly Largura dots wide. With Largura 6 and a 0
    // measuring 550 units, sx is about 0.0109. Other characters keep that scale, so they may be
    // wider or narrower than the digit.
    const double sx = AFonte.Largura / g.LarguraDigito;
    double x = 0;
    for (char32_t c : texto.toUcs4()) {
        const QPainterPath& p = g.Glifo(c);
        // A blank outline, such as a space, draws nothing but still takes its Avanco.
        if (!p.isEmpty()) {
            // Each character sits in the middle of its cell, as in a fixed-pitch printer font.
            const double centro = p.boundingRect().center().x() * sx;
            QTransform t;
            // Example: for a cell at x=14 with Largura 6, the glyph's scaled ink centre lands at
            // x=17.
            t.translate(x + AFonte.Largura / 2 - centro, AFonte.Base);
            t.scale(sx, sy);
            r.addPath(t.map(p));
        }
        // Every character advances by exactly Avanco, so the reported width is the character count
        // times Avanco.
        x += AFonte.Avanco;
    }
    if (ALarguraCelulas) *ALarguraCelulas = x;
    return r;
}

// ---- Bar codes ------------------------------------------------------------------------------------

namespace {

std::string SoDigitos(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

bool TodosDigitos(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Frees the zint symbol on every return path of Codificar, the error returns included.
struct TSimboloZint {
    zint_symbol* s;
    TSimboloZint() : s(ZBarcode_Create()) {}
    ~TSimboloZint() { ZBarcode_Delete(s); }
};

// Reads one module from a packed row: eight columns per byte, lowest bit first. Column 10 is
// therefore bit 2 of byte 1.
bool Modulo(const zint_symbol* s, int linha, int coluna) {
    return (s->encoded_data[linha][coluna >> 3] >> (coluna & 7)) & 1;
}

} // namespace

// Sets the symbology per kind, checks the data, encodes it, then copies the modules out: a
// row-by-row matrix for QR Code, otherwise row 0 as bars plus guard flags. Every failure returns
// with Erro set and Modulos still 0.
TVornSimbolo Codificar(TVornTipoSimbolo ATipo, const std::string& ADados, int AOpcao) {
    TVornSimbolo r;
    TSimboloZint z;
    std::string dados = ADados;
    int digitos = 0; // EAN/UPC: the digits the printer takes before it adds its check digit
    switch (ATipo) {
    case tsEan13:
        r.Simbologia = "EAN-13";
        z.s->symbology = BARCODE_EANX;
        digitos = 12;
        break;
    case tsEan8:
        r.Simbologia = "EAN-8";
        z.s->symbology = BARCODE_EANX;
        digitos = 7;
        break;
    case tsUpcA:
        r.Simbologia = "UPC-A";
        z.s->symbology = BARCODE_UPCA;
        digitos = 11;
        break;
    case tsCode128:
        r.Simbologia = "Code 128";
        z.s->symbology = BARCODE_CODE128;
        break;
    case tsCode39:
        r.Simbologia = "Code 39";
        z.s->symbology = BARCODE_CODE39;
        if (AOpcao) z.s->option_2 = 1;
        break;
    case tsCode93:
        r.Simbologia = "Code 93";
        z.s->symbology = BARCODE_CODE93;
        break;
    case tsInterleaved25:
        r.Simbologia = "Interleaved 2 of 5";
        z.s->symbology = BARCODE_C25INTER;
        break;
    case tsStandard25:
        r.Simbologia = "Standard 2 of 5";
        z.s->symbology = BARCODE_C25STANDARD;
        break;
    case tsCodabar:
        r.Simbologia = "Codabar";
        z.s->symbology = BARCODE_CODABAR;
        break;
    case tsMsi:
        r.Simbologia = "MSI";
        z.s->symbology = BARCODE_MSI_PLESSEY;
        z.s->option_2 = AOpcao;
        break;
    case tsCode11:
        r.Simbologia = "Code 11";
        z.s->symbology = BARCODE_CODE11;
        break;
    case tsQRCode:
        r.Simbologia = "QR Code";
        z.s->symbology = BARCODE_QRCODE;
        z.s->option_1 = AOpcao;
        break;
    }
    // EAN/UPC accept digits only, in exactly the count before the check digit or one more. The
    // extra last digit is dropped so the encoder computes its own. For EAN-13, 13 digits lose the
    // last one, 12 pass as they are, and 11 or 14 fail with the given length quoted.
    if (digitos) {
        if (dados.empty()) {
            r.Erro = "código de barras " + r.Simbologia + " vazio";
            return r;
        }
        if (!TodosDigitos(dados)) {
            r.Erro =
                "código de barras " + r.Simbologia + " \"" + dados + "\" com caracteres que não são dígitos";
            return r;
        }
        if (static_cast<int>(dados.size()) == digitos + 1) dados.resize(digitos);
        if (static_cast<int>(dados.size()) != digitos) {
            r.Erro = "código de barras " + r.Simbologia + " \"" + ADados + "\" com " +
                     std::to_string(ADados.size()) + " dígitos";
            return r;
        }
    } else if (dados.empty()) {
        r.Erro = "código de barras " + r.Simbologia + " vazio";
        return r;
    }
    // Results below ZINT_ERROR are warnings and still give a symbol; only errors abort.
    const int erro = ZBarcode_Encode(z.s, reinterpret_cast<const unsigned char*>(dados.data()),
                                     static_cast<int>(dados.size()));
    if (erro >= ZINT_ERROR) {
        r.Erro = "código de barras " + r.Simbologia + " \"" + ADados + "\" não codificável: " + z.s->errtxt;
        return r;
    }
    r.Modulos = z.s->width;
    const std::string texto(reinterpret_cast<const char*>(z.s->text));
    // QR keeps the data exactly as given and copies each of zint's rows, Modulos columns wide.
    if (ATipo == tsQRCode) {
        r.Dados = ADados;
        for (int l = 0; l < z.s->rows; ++l) {
            std::vector<bool> linha(r.Modulos);
            for (int c = 0; c < r.Modulos; ++c)
                linha[c] = Modulo(z.s, l, c);
            r.Matriz.push_back(std::move(linha));
        }
        return r;
    }
    // Linear symbols are read from row 0 only.
    r.Barras.resize(r.Modulos);
    for (int c = 0; c < r.Modulos; ++c)
        r.Barras[c] = Modulo(z.s, 0, c);
    r.Guardas.assign(r.Modulos, false);
    // guarda stops at Modulos, so a narrower symbol marks fewer modules instead of writing past
    // Guardas.
    const auto guarda = [&](int de, int ate) {
        for (int c = de; c < ate && c < r.Modulos; ++c)
            r.Guardas[c] = true;
    };
    if (digitos) {
        // Dados and Legivel take zint's text with non-digits removed, so both include the check
        // digit the encoder computed.
        r.Dados = SoDigitos(texto);
        r.Legivel = r.Dados;
        // These are the start, centre and end guard ranges of the 95-module EAN-13 and the
        // 67-module EAN-8. UPC-A's outer ranges are ten modules wide, so the bars of its first and
        // last digit also run down.
        if (ATipo == tsEan13) {
            guarda(0, 3), guarda(45, 50), guarda(92, 95);
        } else if (ATipo == tsEan8) {
            guarda(0, 3), guarda(31, 36), guarda(64, 67);
        } else {
            guarda(0, 10), guarda(45, 50), guarda(85, 95);
        }
    } else {
        r.Dados = dados;
        // Other symbologies show zint's text when it has one, and the raw data otherwise.
        r.Legivel = texto.empty() ? dados : texto;
    }
    return r;
}

// ---- The surface ----------------------------------------------------------------------------------

TVornTela::TVornTela(int ALargura, int AAltura)
    : fLargura(std::max(ALargura, 1)), fAltura(std::max(AAltura, 1)) {
    // The sizes were clamped to at least one dot, so the image always exists. It starts white,
    // like an unprinted label.
    fResultado.Imagem = QImage(fLargura, fAltura, QImage::Format_RGB32);
    fResultado.Imagem.fill(Qt::white);
}

// A fully transparent background means none, so Pintar will not fill the ink's box first.
void TVornTela::DefinirCores(QColor AFrente, QColor AFundo) {
    fFrente = AFrente;
    if (AFundo.alpha() > 0)
        fFundo = AFundo;
    else
        fFundo.reset();
}

void TVornTela::CoresPadrao() {
    fFrente = Qt::black;
    fFundo.reset();
}

QRect TVornTela::Pintar(const QPainterPath& APath, bool AReverso, TVornTipoElemento ATipo,
                        const std::string& ADados, const std::string& ASimbologia,
                        const std::string& AComando, size_t APosicao, const std::string& ADescricao) {
    // toAlignedRect rounds outward, so the box covers every partly inked pixel.
    const QRect caixa = APath.boundingRect().toAlignedRect();
    {
        QPainter p(&fResultado.Imagem);
        p.setPen(Qt::NoPen);
        // Label-wide reversal overrides the colours: a reversed element ignores fFrente and
        // fFundo.
        if (AReverso || fReversoEtiqueta) {
            // Inverts every dot under the ink once: white XOR a colour is its opposite.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setBrush(Qt::white);
        } else {
            // The background fills the whole bounding box before the ink, covering earlier ink
            // inside that box.
            if (fFundo) p.fillRect(caixa, *fFundo);
            p.setBrush(fFrente);
        }
        p.drawPath(APath);
    }
    // The painter's scope has already closed, so painting is finished before the element is
    // recorded. Reversed elements are recorded too.
    Registrar(caixa, ATipo, ADados, ASimbologia, AComando, APosicao, ADescricao);
    return caixa;
}

void TVornTela::PintarImagem(const QImage& AMono, int AX, int AY, int AMagX, int AMagY, bool AReverso,
                             const std::string& ANome, const std::string& AComando, size_t APosicao) {
    QPainterPath caminho;
    caminho.setFillRule(Qt::WindingFill);
    // Pixels with a grey below 128 are ink, and each horizontal run becomes one magnified
    // rectangle. Example: a run over x 3..5 with AMagX 2 at AX 10 gives a rectangle from x=16 that
    // is 6 dots wide.
    for (int y = 0; y < AMono.height(); ++y) {
        const QRgb* linha = reinterpret_cast<const QRgb*>(AMono.constScanLine(y));
        for (int x = 0; x < AMono.width();) {
            if (qGray(linha[x]) >= 128) {
                ++x;
                continue;
            }
            int fim = x;
            while (fim < AMono.width() && qGray(linha[fim]) < 128)
                ++fim;
            caminho.addRect(AX + x * AMagX, AY + y * AMagY, (fim - x) * AMagX, AMagY);
            x = fim;
        }
    }
    // A picture with no ink is still recorded, with its whole magnified area, but nothing is
    // painted.
    if (caminho.isEmpty()) {
        Registrar(QRect(AX, AY, AMono.width() * AMagX, AMono.height() * AMagY), elImagem, ANome, {}, AComando,
                  APosicao, "imagem " + ANome);
        return;
    }
    // simplified() merges the row rectangles into one outline, so a reversed picture inverts each
    // dot once.
    Pintar(caminho.simplified(), AReverso, elImagem, ANome, {}, AComando, APosicao, "imagem " + ANome);
}

void TVornTela::Registrar(const QRect& ACaixa, TVornTipoElemento ATipo, const std::string& ADados,
                          const std::string& ASimbologia, const std::string& AComando, size_t APosicao,
                          const std::string& ADescricao) {
    TVornElemento e;
    e.Tipo = ATipo;
    e.Caixa = ACaixa;
    e.Dados = ADados;
    e.Simbologia = ASimbologia;
    e.Comando = AComando;
    e.Posicao = APosicao;
    const QRect etiqueta(0, 0, fLargura, fAltura);
    // An empty box is never flagged, and contains requires the whole box to be inside the label.
    // QRect's right() and bottom() are inclusive, hence the +1: a box ending at pixel 109 on a
    // 100-dot label is reported as reaching x=110.
    e.Fora = !ACaixa.isEmpty() && !etiqueta.contains(ACaixa);
    if (e.Fora) {
        std::string lados;
        const auto lado = [&](const std::string& s) { lados += (lados.empty() ? "" : ", ") + s; };
        if (ACaixa.left() < 0) lado("à esquerda até x=" + std::to_string(ACaixa.left()));
        if (ACaixa.right() >= fLargura) lado("à direita até x=" + std::to_string(ACaixa.right() + 1));
        if (ACaixa.top() < 0) lado("acima até y=" + std::to_string(ACaixa.top()));
        if (ACaixa.bottom() >= fAltura) lado("abaixo até y=" + std::to_string(ACaixa.bottom() + 1));
        Aviso("fora da etiqueta: " + ADescricao + " passa " + lados + " (a etiqueta tem " +
              std::to_string(fLargura) + " x " + std::to_string(fAltura) + " pontos)");
    }
    fResultado.Elementos.push_back(std::move(e));
}

void TVornTela::Aviso(const std::string& ATexto) {
    fResultado.Avisos.push_back(ATexto);
}

void TVornTela::NaoVisualizado(const std::string& AComando) {
    fResultado.NaoVisualizados.push_back(AComando);
    // Each command that is not drawn also becomes a finding, so Avisos keeps the job order.
    Aviso("não visualizado: " + AComando);
}

// Moves the result out, leaving the surface's own copy moved-from, so the result is taken once,
// after drawing.
TVornEtiquetaVisualizada TVornTela::Resultado() {
    return std::move(fResultado);
}

// Control bytes are shown by name and bytes from 127 up as decimals in brackets, so "\x02L"
// becomes "[STX]L". Only the first AMaximo bytes are kept, followed by "...".
std::string TrechoLegivel(std::string_view ABytes, size_t AMaximo) {
    static const char* kNomes[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                     "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                     "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                     "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string r;
    for (size_t i = 0; i < ABytes.size(); ++i) {
        if (i >= AMaximo) {
            r += "...";
            break;
        }
        const auto b = static_cast<unsigned char>(ABytes[i]);
        if (b < 32)
            r += std::string("[") + kNomes[b] + "]";
        else if (b >= 127)
            r += "[" + std::to_string(b) + "]";
        else
            r += static_cast<char>(b);
    }
    return r;
}

// ---- Bar code paths -------------------------------------------------------------------------------

QPainterPath CaminhoBarras(const TVornSimbolo& ASimbolo, double AModulo, double AAltura, bool ALegivel,
                           bool AAcima) {
    QPainterPath r;
    r.setFillRule(Qt::WindingFill);
    const bool eanUpc =
        ASimbolo.Simbologia == "EAN-13" || ASimbolo.Simbologia == "EAN-8" || ASimbolo.Simbologia == "UPC-A";
    // The digits' line: OCR-B-like digits, seven modules to a digit.
    TVornFonteCelula f;
    // The digit cell is sized in modules: with AModulo 2, a capital is 16 dots tall and the pitch
    // is 14 dots.
    f.Maiuscula = 8 * AModulo;
    f.Altura = 10 * AModulo;
    f.Base = 9 * AModulo;
    f.Largura = 5 * AModulo;
    f.Avanco = 7 * AModulo;
    // Guard bars reach half a capital plus one module into the digits' line, but only for EAN/UPC
    // with their digits below the bars.
    const double extensao = ALegivel && eanUpc && !AAcima ? f.Maiuscula / 2 + AModulo : 0;
    // When the digits go above, the bars move down by one line height.
    const double deslocY = ALegivel && AAcima ? f.Altura : 0;
    // Adjacent bar modules merge into one rectangle. A run that touches any guard module is
    // extended in full.
    for (int c = 0; c < ASimbolo.Modulos;) {
        if (!ASimbolo.Barras[c]) {
            ++c;
            continue;
        }
        int fim = c;
        bool guarda = false;
        while (fim < ASimbolo.Modulos && ASimbolo.Barras[fim]) {
            guarda = guarda || (fim < static_cast<int>(ASimbolo.Guardas.size()) && ASimbolo.Guardas[fim]);
            ++fim;
        }
        r.addRect(QRectF(c * AModulo, deslocY, (fim - c) * AModulo, AAltura + (guarda ? extensao : 0)));
        c = fim;
    }
    if (!ALegivel || ASimbolo.Legivel.empty()) return r;

    // The digits' line starts one module below the bars.
    const double topoTexto = AAcima ? 0 : AAltura + AModulo;
    const auto digitos = [&](const std::string& s, double xModulo) {
        QPainterPath p = CaminhoTexto(QString::fromStdString(s), f);
        r.addPath(p.translated(xModulo * AModulo, topoTexto));
    };
    const std::string& d = ASimbolo.Legivel;
    // EAN-13 puts its first digit 9 modules left of the bars, the next six from module 3 after the
    // start guard, and the last six from module 50 after the centre guard. Any other length falls
    // through to the centred layout.
    if (ASimbolo.Simbologia == "EAN-13" && d.size() == 13) {
        digitos(d.substr(0, 1), -9);
        digitos(d.substr(1, 6), 3);
        digitos(d.substr(7, 6), 50);
    } else if (ASimbolo.Simbologia == "EAN-8" && d.size() == 8) {
        digitos(d.substr(0, 4), 3);
        digitos(d.substr(4, 4), 36);
    } else if (ASimbolo.Simbologia == "UPC-A" && d.size() == 12) {
        // UPC-A draws its first and last digits at 0.8 of the size, restoring the size in between.
        f.Maiuscula *= 0.8, f.Largura *= 0.8;
        digitos(d.substr(0, 1), -9);
        f.Maiuscula /= 0.8, f.Largura /= 0.8;
        digitos(d.substr(1, 5), 10);
        digitos(d.substr(6, 5), 50);
        f.Maiuscula *= 0.8, f.Largura *= 0.8;
        digitos(d.substr(11, 1), 97);
    } else {
        // Other symbologies centre their line under the bars.
        f.Avanco = 6 * AModulo;
        f.Largura = 4.5 * AModulo;
        // Centring example: 100 modules at 2 dots with 10 characters gives a 120-dot line placed
        // at x=(200-120)/2=40.
        const double largura = f.Avanco * static_cast<double>(QString::fromStdString(d).size());
        QPainterPath p = CaminhoTexto(QString::fromStdString(d), f);
        r.addPath(p.translated((ASimbolo.Modulos * AModulo - largura) / 2, topoTexto));
    }
    return r;
}

// One square per dark module; row l sits at y = l*AModulo.
QPainterPath CaminhoMatriz(const TVornSimbolo& ASimbolo, double AModulo) {
    QPainterPath r;
    r.setFillRule(Qt::WindingFill);
    for (size_t l = 0; l < ASimbolo.Matriz.size(); ++l)
        for (size_t c = 0; c < ASimbolo.Matriz[l].size(); ++c)
            if (ASimbolo.Matriz[l][c]) r.addRect(QRectF(c * AModulo, l * AModulo, AModulo, AModulo));
    return r;
}
