// ZPL II and ESC/Label (ZPL II with "^S(" settings and "^F(" field colours).
//
// A label format runs from ^XA to ^XZ. Fields are positioned by ^FO (top-left) or ^FT (baseline,
// or the bottom of a bar code), take their font from ^A or ^CF, and print at ^FS. Settings such as
// the code page (^CI), the label home (^LH), label reversal (^LR), the bar code defaults (^BY) and
// stored graphics (~DG, ~DY) stay in force from one format to the next.

#include "preview/VornImagens.h"
#include "preview/VornLeitores.h"
#include "preview/VornTela.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {

char Maiuscula(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Posicao is the offset of the prefix and Params a view into the job up to the next command, line
// breaks included, so a TComando lives only as long as the job string.
struct TComando {
    size_t Posicao = 0; // of the prefix
    char Prefixo = '^';
    std::string Nome;        // upper case: "FO", "A", "F(", "S(" ...
    std::string_view Params; // raw
};

// Walks the commands of a byte range.
class TLeitor {
public:
    // Holds the state by reference: ^CC, ^CT and ^CD applied to it change the prefixes and
    // delimiter for every command read afterwards, both in DividirZpl and in drawing.
    TLeitor(const std::string& AJob, size_t AInicio, size_t AFim, TVornEstadoImpressora& AEstado)
        : fJob(AJob), fPos(AInicio), fFim(AFim), fE(AEstado) {}

    // Jumps to the next format or control prefix and reads a name: ^A with a font letter gets the
    // one-letter name "A", every other command two letters. Params run to the next prefix, except
    // where data may hold prefix bytes. Returns false once fewer than two bytes remain.
    bool Proximo(TComando& c) {
        while (fPos < fFim && fJob[fPos] != fE.PrefixoFormato && fJob[fPos] != fE.PrefixoControle)
            ++fPos;
        if (fPos + 1 >= fFim) {
            fPos = fFim;
            return false;
        }
        c.Posicao = fPos;
        c.Prefixo = fJob[fPos];
        size_t p = fPos + 1;
        const char a = Maiuscula(fJob[p]);
        // Example: "^A0N,30,30" gives name "A" and params "0N,30,30". "^A@" keeps a two-letter
        // name, and only the format prefix starts a font command.
        if (a == 'A' && c.Prefixo == fE.PrefixoFormato && p + 1 < fFim && fJob[p + 1] != '@') {
            c.Nome = "A";
            ++p;
        } else {
            // A prefix and letter at the very end of the range get a space as the second
            // character.
            c.Nome = std::string(1, a) + (p + 1 < fFim ? Maiuscula(fJob[p + 1]) : ' ');
            p = std::min(p + 2, fFim);
        }
        size_t fim;
        // ~DY and ^GF binary data may contain prefix bytes, so their end comes from their headers
        // instead.
        if (c.Nome == "DY" && c.Prefixo == fE.PrefixoControle) {
            fim = FimDY(p);
        } else if (c.Nome == "GF") {
            fim = FimGF(p);
        } else if (c.Nome == "FD" || c.Nome == "FX" || c.Nome == "FV") {
            // Field data runs to the next format command; a "~" inside it is data.
            fim = fJob.find(fE.PrefixoFormato, p);
        } else {
            fim = p;
            while (fim < fFim && fJob[fim] != fE.PrefixoFormato && fJob[fim] != fE.PrefixoControle)
                ++fim;
        }
        // find may look past the range or find nothing; both end the params at the range's end.
        if (fim == std::string::npos || fim > fFim) fim = fFim;
        c.Params = std::string_view(fJob).substr(p, fim - p);
        // The next search starts at the prefix that ended these params.
        fPos = fim;
        return true;
    }

    size_t Posicao() const { return fPos; }

private:
    // ~DYd:o,f,x,t,w,data: binary data (f = B) is t bytes long and may hold any byte.
    size_t FimDY(size_t p) {
        size_t q = p;
        int virgulas = 0;
        while (q < fFim && virgulas < 5) {
            if (fJob[q] == fE.Delimitador) ++virgulas;
            ++q;
        }
        const auto ps = Parametros(std::string_view(fJob).substr(p, q - p), fE.Delimitador);
        if (virgulas == 5 && ps.size() >= 4 && !ps[1].empty() && Maiuscula(ps[1][0]) == 'B') {
            const int t = Inteiro(ps[3], -1);
            if (t >= 0) return std::min(q + static_cast<size_t>(t), fFim);
        }
        while (q < fFim && fJob[q] != fE.PrefixoFormato && fJob[q] != fE.PrefixoControle)
            ++q;
        return q;
    }

    // ^GFa,b,c,d,data: binary data (a = B) is b bytes long.
    size_t FimGF(size_t p) {
        size_t q = p;
        int virgulas = 0;
        while (q < fFim && virgulas < 4) {
            if (fJob[q] == fE.Delimitador) ++virgulas;
            ++q;
        }
        const auto ps = Parametros(std::string_view(fJob).substr(p, q - p), fE.Delimitador);
        if (virgulas == 4 && !ps[0].empty() && Maiuscula(ps[0][0]) == 'B') {
            const int b = Inteiro(ps[1], -1);
            if (b >= 0) return std::min(q + static_cast<size_t>(b), fFim);
        }
        while (q < fFim && fJob[q] != fE.PrefixoFormato && fJob[q] != fE.PrefixoControle)
            ++q;
        return q;
    }

    const std::string& fJob;
    size_t fPos, fFim;
    TVornEstadoImpressora& fE;
};

// Line breaks inside parameters are dropped, so they do not split a value.
std::string SemQuebras(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') r += c;
    return r;
}

// "R:NOME.GRF" -> the key under which a stored graphic is kept: device and name in capitals, the
// device "R:" when none is given.
std::string ChaveGrafico(std::string_view ANome) {
    std::string n = SemQuebras(ANome);
    while (!n.empty() && n.front() == ' ')
        n.erase(n.begin());
    while (!n.empty() && n.back() == ' ')
        n.pop_back();
    for (char& c : n)
        c = Maiuscula(c);
    if (n.find(':') == std::string::npos) n = "R:" + n;
    return n;
}

// The name of a pattern may use "*" and "?".
bool Casa(std::string_view padrao, std::string_view nome) {
    if (padrao.empty()) return nome.empty();
    if (padrao[0] == '*') {
        for (size_t i = 0; i <= nome.size(); ++i)
            if (Casa(padrao.substr(1), nome.substr(i))) return true;
        return false;
    }
    if (nome.empty()) return false;
    if (padrao[0] != '?' && padrao[0] != nome[0]) return false;
    return Casa(padrao.substr(1), nome.substr(1));
}

// Commands that change the state carried from label to label; shared by the split and the drawing.
// Returns true when the command was one of them.
bool AplicarEstado(const TComando& c, TVornEstadoImpressora& e, const std::string& AJob) {
    // ~DY and ~DG keep their raw params, so the offsets they store point into the job; all others
    // lose their line breaks before being split at the delimiter.
    const std::string p = c.Nome == "DY" || c.Nome == "DG" ? std::string() : SemQuebras(c.Params);
    const auto ps = Parametros(p, e.Delimitador);
    const std::string& n = c.Nome;
    if (n == "CI") {
        e.TabelaCaracteres = Inteiro(ps[0], e.TabelaCaracteres);
    } else if (n == "LH") {
        // ^LH sets the origin that ^FO and ^FT add to their positions.
        e.OrigemX = Inteiro(ps[0], e.OrigemX);
        if (ps.size() > 1) e.OrigemY = Inteiro(ps[1], e.OrigemY);
    } else if (n == "LR") {
        // Only a value starting with Y turns label reversal on; anything else, empty included,
        // turns it off.
        e.ReversoEtiqueta = !p.empty() && Maiuscula(p[0]) == 'Y';
    } else if (n == "PW") {
        e.LarguraImpressao = Inteiro(ps[0], e.LarguraImpressao);
    } else if (n == "LL") {
        e.ComprimentoEtiqueta = Inteiro(ps[0], e.ComprimentoEtiqueta);
    } else if (n == "CF") {
        if (!ps[0].empty()) e.FontePadrao = Maiuscula(ps[0][0]);
        if (ps.size() > 1) e.FontePadraoAltura = Inteiro(ps[1], e.FontePadraoAltura);
        if (ps.size() > 2) e.FontePadraoLargura = Inteiro(ps[2], e.FontePadraoLargura);
    } else if (n == "BY") {
        // The module width is held to 1 to 10 dots; the ratio is read as a decimal number.
        e.ModuloBarras = std::clamp(Inteiro(ps[0], e.ModuloBarras), 1, 10);
        if (ps.size() > 1 && !ps[1].empty()) e.RazaoBarras = std::atof(std::string(ps[1]).c_str());
        if (ps.size() > 2) e.AlturaBarras = Inteiro(ps[2], e.AlturaBarras);
    } else if (n == "FW") {
        if (!p.empty()) e.OrientacaoPadrao = Maiuscula(p[0]);
    } else if (n == "CC") {
        // The new prefix or delimiter applies from the next command read, since TLeitor reads this
        // same state.
        if (!p.empty()) e.PrefixoFormato = p[0];
    } else if (n == "CT") {
        if (!p.empty()) e.PrefixoControle = p[0];
    } else if (n == "CD") {
        if (!p.empty()) e.Delimitador = p[0];
    } else if (n == "DG" && c.Prefixo == e.PrefixoControle) {
        // ~DGd:o.x,t,w,data
        const std::string_view v = c.Params;
        size_t q = 0;
        int virgulas = 0;
        while (q < v.size() && virgulas < 3) {
            if (v[q] == e.Delimitador) ++virgulas;
            ++q;
        }
        const auto cab = Parametros(v.substr(0, q), e.Delimitador);
        // A header with missing fields stores nothing but still counts as handled.
        if (cab.size() < 3) return true;
        std::string nome = ChaveGrafico(cab[0]);
        if (nome.find('.') == std::string::npos) nome += ".GRF";
        TVornGraficoArmazenado g;
        g.Formato = TVornGraficoArmazenado::fgHexa;
        g.Inicio = static_cast<size_t>(v.data() - AJob.data()) + q;
        g.Tamanho = v.size() - q;
        g.TotalBytes = Inteiro(cab[1], 0);
        g.BytesPorLinha = Inteiro(cab[2], 0);
        e.Graficos[nome] = g;
    } else if (n == "DY" && c.Prefixo == e.PrefixoControle) {
        // ~DYd:o,f,x,t,w,data; f: A hexadecimal, B binary, C compressed binary, P PNG in Z64/B64 or
        // hexadecimal; x: the file's kind (B bitmap, G graphic, P PNG, X PCX).
        const std::string_view v = c.Params;
        size_t q = 0;
        int virgulas = 0;
        while (q < v.size() && virgulas < 5) {
            if (v[q] == e.Delimitador) ++virgulas;
            ++q;
        }
        const auto cab = Parametros(v.substr(0, q), e.Delimitador);
        if (cab.size() < 5) return true;
        // An empty format defaults to A and an empty kind to G; a name with no extension takes one
        // from the kind.
        const char formato = cab[1].empty() ? 'A' : Maiuscula(cab[1][0]);
        const char tipo = cab[2].empty() ? 'G' : Maiuscula(cab[2][0]);
        std::string nome = ChaveGrafico(cab[0]);
        if (nome.find('.') == std::string::npos)
            nome += tipo == 'X' ? ".PCX" : tipo == 'P' ? ".PNG" : tipo == 'B' ? ".BMP" : ".GRF";
        TVornGraficoArmazenado g;
        g.Inicio = static_cast<size_t>(v.data() - AJob.data()) + q;
        g.Tamanho = v.size() - q;
        g.TotalBytes = Inteiro(cab[3], 0);
        g.BytesPorLinha = Inteiro(cab[4], 0);
        const std::string_view dados = v.substr(q);
        // Binary and compressed binary data take their decoder from the file's kind.
        if (formato == 'B' || formato == 'C') {
            g.Formato = tipo == 'X'   ? TVornGraficoArmazenado::fgPcx
                        : tipo == 'P' ? TVornGraficoArmazenado::fgPng
                        : tipo == 'B' ? TVornGraficoArmazenado::fgBmp
                                      : TVornGraficoArmazenado::fgHexa;
        } else if (dados.substr(0, 5) == ":B64" || dados.substr(0, 5) == ":Z64") {
            g.Formato = dados.substr(0, 5) == ":B64" ? TVornGraficoArmazenado::fgBase64
                                                     : TVornGraficoArmazenado::fgZ64;
        } else {
            g.Formato = TVornGraficoArmazenado::fgHexa;
            if (tipo != 'G') g.TotalBytes = -Inteiro(cab[3], 0); // hexadecimal of a file: decoded later
        }
        e.Graficos[nome] = g;
    } else if (n == "ID") {
        const std::string padrao = ChaveGrafico(p);
        // Erases every stored graphic whose key matches the pattern, a pattern without a device
        // getting "R:". erase returns the next iterator, so the walk continues past removed
        // entries.
        for (auto it = e.Graficos.begin(); it != e.Graficos.end();)
            it = Casa(padrao, it->first) ? e.Graficos.erase(it) : std::next(it);
    } else {
        // Not a state command; the caller handles it.
        return false;
    }
    return true;
}

// Commands read and understood that put no ink on the label: media, speed, darkness, feeding,
// printer set-up, comments.
bool SemEfeitoNoDesenho(const TComando& c, bool AEscLabel) {
    // True for each listed command except ^LS, which is listed but returns false, so the drawer
    // reports it as not drawn.
    static const char* kNomes[] = {"MM", "MC", "MN", "MT", "MD", "SD", "PR", "JS", "PH", "PO", "JU", "FX",
                                   "PM", "XB", "JZ", "MF", "JM", "TA", "LS", "PF", "PP", "HH", "HS", "JA"};
    for (const char* n : kNomes)
        if (c.Nome == n) return c.Nome != "LS";
    // For ESC/Label only, the ^S( settings CLM, CLR, CMP and CLS put no ink; the drawer also
    // resizes the canvas on CLS.
    if (AEscLabel && c.Nome == "S(") {
        const std::string sub = SemQuebras(c.Params).substr(0, 3);
        return sub == "CLM" || sub == "CLR" || sub == "CMP" || sub == "CLS";
    }
    return false;
}

// ---- Fonts ---------------------------------------------------------------------------------------

struct TFonteZpl {
    char Nome;
    // Base is the baseline's depth below the cell's top; ^FT places text by it.
    int Altura, Largura, Espaco, Base;
    bool SoMaiusculas;
};

// The bitmap fonts at 8 dots per millimetre: cell height and width, the gap between characters and
// the baseline. Font 0 is scalable.
const TFonteZpl kFontes[] = {
    {'A', 9, 5, 1, 7, false},    {'B', 11, 7, 2, 11, true},   {'C', 18, 10, 2, 14, false},
    {'D', 18, 10, 2, 14, false}, {'E', 28, 15, 5, 23, false}, {'F', 26, 13, 3, 21, false},
    {'G', 60, 40, 8, 48, false}, {'H', 21, 13, 6, 21, true},
};

// A linear search of the table; null for '0' and for any letter not in it.
const TFonteZpl* FonteBitmap(char f) {
    for (const TFonteZpl& x : kFontes)
        if (x.Nome == f) return &x;
    return nullptr;
}

// Example: font D asked 36 high and 0 wide gets magnification round(36 / 18) = 2 both ways, a 36 x
// 20 cell advancing 24 dots. Magnifications stay within 1 to 10, so font D asked 5 high still
// prints at 1.
TVornFonteCelula CelulaZpl(char AFonte, int AAltura, int ALargura) {
    TVornFonteCelula c;
    // A letter with no resident font behind it prints in the default font A.
    if (AFonte != '0' && !FonteBitmap(AFonte)) AFonte = 'A';
    if (const TFonteZpl* f = FonteBitmap(AFonte)) {
        // Bitmap fonts grow by whole magnifications, rounded to the nearest.
        int mh = AAltura > 0 ? std::clamp(Arredondar(double(AAltura) / f->Altura), 1, 10) : 0;
        int mw = ALargura > 0 ? std::clamp(Arredondar(double(ALargura) / f->Largura), 1, 10) : 0;
        // A missing size copies the other; with both missing the magnification is 1.
        if (!mh) mh = mw ? mw : 1;
        if (!mw) mw = mh;
        c.Altura = f->Altura * mh;
        c.Base = f->Base * mh;
        // Capitals-only fonts put the capital height at the baseline, the others at 92 percent of
        // it.
        c.Maiuscula = (f->SoMaiusculas ? f->Base : f->Base * 0.92) * mh;
        c.Largura = f->Largura * mw;
        c.Avanco = (f->Largura + f->Espaco) * mw;
        c.SoMaiusculas = f->SoMaiusculas;
        return c;
    }
    // Scalable: the height and width as asked (one gives the other when missing).
    const int h = AAltura > 0 ? AAltura : (ALargura > 0 ? ALargura : 10);
    const int w = ALargura > 0 ? ALargura : h;
    c.Escalavel = true;
    c.Altura = h;
    c.Largura = w;
    c.Base = 0.78 * h;
    c.Maiuscula = 0.72 * h;
    return c;
}

TVornRotacao Rotacao(char o) {
    switch (Maiuscula(o)) {
    case 'R':
        return rot90;
    case 'I':
        return rot180;
    case 'B':
        return rot270;
    default:
        return rot0;
    }
}

// Places a path built at the local origin (a field of ALargura x AAltura with its top-left at 0,0)
// rotated and moved so that the rotated field's top-left is at (x, y).
QPainterPath Posicionar(const QPainterPath& APath, double ALargura, double AAltura, TVornRotacao ARot,
                        double x, double y) {
    // Rotates the field about the origin, then moves it so the rotated bounding box starts at (x,
    // y). Example: a 100 x 20 field turned by 90 degrees spans x -20 to 0 and y 0 to 100, so it
    // shifts by (x + 20, y).
    QTransform t;
    t.rotate(90.0 * static_cast<int>(ARot));
    const QRectF campo = t.mapRect(QRectF(0, 0, ALargura, AAltura));
    QTransform u;
    u.translate(x - campo.left(), y - campo.top());
    return (t * u).map(APath);
}

// ---- Drawing -------------------------------------------------------------------------------------

struct TCampo {
    // The field being built between ^FO or ^FT and ^FS; Ativo stays false until the first ^FO or
    // ^FT.
    bool Ativo = false;
    int X = 0, Y = 0;
    bool Base = false; // ^FT
    bool TemFonte = false;
    char Fonte = 'A';
    char Orientacao = 'N';
    int Altura = 0, Largura = 0;
    // 0 means no ^FH; otherwise the character that starts a two-digit hexadecimal byte in the
    // data.
    char IndicadorHexa = 0; // ^FH
    bool Reverso = false;
    std::string Barras; // "BE", "BC", ... (empty: text)
    std::string ParamsBarras;
    size_t PosicaoBarras = 0;
    std::string Dados; // bytes after ^FH
    bool TemDados = false;
    size_t PosicaoDados = 0;
    bool TemCor = false;
    // The background defaults to fully transparent, so only the ink shows.
    QColor Frente = Qt::black, Fundo = QColor(255, 255, 255, 0);
};

// Draws one label. fE is a private copy of the snapshot and the reader works on it, so state
// changes inside the label affect only this drawing. A field's commands collect in fCampo, which
// is painted at ^FS, at the next ^FO or ^FT, or at the end.
class TDesenhista {
public:
    TDesenhista(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                const TVornParametrosVisualizacao& AP, bool AEsc)
        : fJob(AJob), fTrecho(ATrecho), fP(AP), fEsc(AEsc), fE(*ATrecho.Estado),
          fTela(Arredondar(AP.LarguraMm * PontosPorMm(AP.DPI)),
                Arredondar(AP.AlturaMm * PontosPorMm(AP.DPI))) {}

    TVornEtiquetaVisualizada Executar() {
        // Runs first so ^PW and ^LL from earlier labels size the canvas before anything is drawn.
        AjustarTamanho();
        TLeitor leitor(fJob, fTrecho.Inicio, fTrecho.Fim, fE);
        TComando c;
        bool fechou = false;
        while (leitor.Proximo(c)) {
            if (c.Nome == "XA") continue;
            if (c.Nome == "XZ") {
                fechou = true;
                break;
            }
            Executar(c);
        }
        // A pending field with data or a bar code is still painted when the segment ends without
        // ^FS.
        if (fCampo.Ativo && (fCampo.TemDados || !fCampo.Barras.empty())) ImprimirCampo();
        if (!fechou) fTela.Aviso("formato sem ^XZ: a impressora espera o fim da etiqueta e não a imprime");
        return fTela.Resultado();
    }

private:
    // ^PW and ^LL in dots override the size from the parameters; values of 0 or less keep it.
    // Replacing the canvas drops whatever it held, so Executar(c) resizes only an empty one.
    void AjustarTamanho() {
        const int w = fE.LarguraImpressao > 0 ? fE.LarguraImpressao : fTela.Largura();
        const int h = fE.ComprimentoEtiqueta > 0 ? fE.ComprimentoEtiqueta : fTela.Altura();
        if (w != fTela.Largura() || h != fTela.Altura()) {
            TVornTela nova(w, h);
            fTela = std::move(nova);
        }
        // Set every time, so the canvas, new or not, shows the current reversal.
        fTela.DefinirReversoEtiqueta(fE.ReversoEtiqueta);
    }

    void Executar(const TComando& c) {
        // Noted before the state command so a change to either can be seen.
        const int largura = fE.LarguraImpressao, comprimento = fE.ComprimentoEtiqueta;
        if (AplicarEstado(c, fE, fJob)) {
            if ((largura != fE.LarguraImpressao || comprimento != fE.ComprimentoEtiqueta) && fTela.Vazia())
                AjustarTamanho();
            fTela.DefinirReversoEtiqueta(fE.ReversoEtiqueta);
            return;
        }
        if (SemEfeitoNoDesenho(c, fEsc)) {
            if (fEsc && c.Nome == "S(") TamanhoEsc(SemQuebras(c.Params));
            return;
        }
        // ^FD and ^FV skip splitting at the delimiter, so commas in the data stay data; their raw
        // params are read below.
        const std::string p = c.Nome == "FD" || c.Nome == "FV" ? std::string() : SemQuebras(c.Params);
        const auto ps = Parametros(p, fE.Delimitador);
        const std::string& n = c.Nome;
        if (n == "FO" || n == "FT") {
            // A new ^FO or ^FT closes a previous field left without ^FS, painting it if it has
            // data or a bar code.
            if (fCampo.Ativo && (fCampo.TemDados || !fCampo.Barras.empty())) ImprimirCampo();
            fCampo = TCampo();
            fCampo.Ativo = true;
            fCampo.Base = n == "FT";
            // ^LH's origin is added to both coordinates; a missing y counts as 0.
            fCampo.X = Inteiro(ps[0], 0) + fE.OrigemX;
            fCampo.Y = (ps.size() > 1 ? Inteiro(ps[1], 0) : 0) + fE.OrigemY;
            fCampo.Orientacao = fE.OrientacaoPadrao;
        } else if (n == "A") {
            fCampo.TemFonte = true;
            fCampo.Fonte = p.empty() ? 'A' : Maiuscula(p[0]);
            const std::string resto = p.size() > 1 ? p.substr(1) : std::string();
            const auto r = Parametros(resto, fE.Delimitador);
            if (!r[0].empty()) fCampo.Orientacao = Maiuscula(r[0][0]);
            fCampo.Altura = r.size() > 1 ? Inteiro(r[1], 0) : 0;
            fCampo.Largura = r.size() > 2 ? Inteiro(r[2], 0) : 0;
        } else if (n == "FH") {
            // ^FH with no parameter uses "_".
            fCampo.IndicadorHexa = p.empty() ? '_' : p[0];
        } else if (n == "FR") {
            fCampo.Reverso = true;
        } else if (n == "FD" || n == "FV") {
            // Several ^FD commands in one field append their data; the offset kept is the last
            // one's.
            fCampo.Dados += DadosDoCampo(SemQuebras(c.Params));
            fCampo.TemDados = true;
            fCampo.PosicaoDados = c.Posicao;
        } else if (n == "FS") {
            // The field is reset even when nothing was painted.
            if (fCampo.TemDados || !fCampo.Barras.empty()) ImprimirCampo();
            fCampo = TCampo();
        } else if (n == "GB") {
            Caixa(ps, c);
        } else if (n == "XG") {
            Recuperar(ps, c);
        } else if (n == "GF") {
            GraficoDeCampo(c);
        } else if (n == "PQ") {
            fTela.SetCopias(std::max(1, Inteiro(ps[0], 1)));
        } else if (n == "F(" && fEsc) {
            Cor(p, c);
        } else if (n.size() == 2 && n[0] == 'B' && EhBarras(n)) {
            fCampo.Barras = n;
            fCampo.ParamsBarras = p;
            fCampo.PosicaoBarras = c.Posicao;
        } else {
            // The warning names the command, adding the first three parameter characters for ^F(
            // and ^S(.
            fTela.NaoVisualizado(std::string(1, c.Prefixo) +
                                 (n == "F(" || n == "S(" ? n + p.substr(0, 3) : n));
        }
    }

    static bool EhBarras(const std::string& n) {
        static const char* kTipos = "E8UC3A2JKM1Q";
        return std::string_view(kTipos).find(n[1]) != std::string_view::npos;
    }

    // "CLS,P,<dots>" sets the print width and "CLS,L,<dots>" the label length, taken only while
    // the canvas is empty; other forms and values of 0 or less change nothing.
    void TamanhoEsc(const std::string& p) {
        const auto ps = Parametros(p, fE.Delimitador);
        if (ps.size() < 3 || ps[0] != "CLS") return;
        const int v = Inteiro(ps[2], 0);
        if (v <= 0 || !fTela.Vazia()) return;
        if (ps[1] == "P") fE.LarguraImpressao = v;
        if (ps[1] == "L") fE.ComprimentoEtiqueta = v;
        AjustarTamanho();
    }

    // Example with "_": "A_41B" becomes "AAB". The indicator must be followed by two hexadecimal
    // digits, otherwise it stays as data: "_4G" is kept as it is.
    std::string DadosDoCampo(const std::string& d) {
        if (!fCampo.IndicadorHexa) return d;
        std::string r;
        const auto hexa = [](char c) {
            return (c >= '0' && c <= '9')   ? c - '0'
                   : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                   : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                            : -1;
        };
        for (size_t i = 0; i < d.size(); ++i) {
            if (d[i] == fCampo.IndicadorHexa && i + 2 < d.size() + 0 && hexa(d[i + 1]) >= 0 &&
                hexa(d[i + 2]) >= 0) {
                r += static_cast<char>(hexa(d[i + 1]) * 16 + hexa(d[i + 2]));
                i += 2;
            } else {
                r += d[i];
            }
        }
        return r;
    }

    int PaginaDoTexto() const {
        const int ci = fE.TabelaCaracteres;
        if (ci == 28 || ci == 29 || ci == 30) return 0; // UTF-8 (and the UTF-16 ones read as such)
        if (ci == 27) return 1252;
        // ^CI 31 means code page 1250 only for ESC/Label; every other table falls to 850.
        if (ci == 31 && fEsc) return 1250;
        return 850;
    }

    // A field's own colours apply to it alone: the defaults are set back after painting.
    void ImprimirCampo() {
        if (fCampo.TemCor)
            fTela.DefinirCores(fCampo.Frente, fCampo.Fundo);
        else
            fTela.CoresPadrao();
        if (!fCampo.Barras.empty())
            Barras();
        else
            Texto();
        fTela.CoresPadrao();
    }

    void Texto() {
        // Font, height and width all come from ^A when the field had one, otherwise all from ^CF.
        char fonte = fCampo.TemFonte ? fCampo.Fonte : fE.FontePadrao;
        int h = fCampo.TemFonte ? fCampo.Altura : fE.FontePadraoAltura;
        int w = fCampo.TemFonte ? fCampo.Largura : fE.FontePadraoLargura;
        const TVornFonteCelula f = CelulaZpl(fonte, h, w);
        const std::string texto = TextoDaPagina(fCampo.Dados, PaginaDoTexto());
        double largura = 0;
        const QPainterPath local = CaminhoTexto(QString::fromStdString(texto), f, &largura);
        const TVornRotacao rot = Rotacao(fCampo.Orientacao);
        QPainterPath caminho;
        // Example: unrotated, a cell with baseline 23 at ^FT100,200 moves by (100, 177), its top
        // at y 177. With a rotation the point (0, Base) is turned first, so the baseline's end
        // lands on the origin in every direction.
        if (fCampo.Base) {
            // ^FT: the origin is the left end of the baseline, in the field's own direction.
            QTransform t;
            t.rotate(90.0 * static_cast<int>(rot));
            const QPointF b = t.map(QPointF(0, f.Base));
            QTransform u;
            u.translate(fCampo.X - b.x(), fCampo.Y - b.y());
            caminho = (t * u).map(local);
        } else {
            // With ^FO the bounding box of the rotated cell starts at the field origin.
            caminho = Posicionar(local, largura, f.Altura, rot, fCampo.X, fCampo.Y);
        }
        fTela.Pintar(caminho, fCampo.Reverso, elTexto, texto, {}, "^FD", fCampo.PosicaoDados,
                     "texto \"" + texto + "\"");
    }

    void Barras() {
        const auto ps = Parametros(fCampo.ParamsBarras, fE.Delimitador);
        const auto par = [&](size_t i) { return i < ps.size() ? ps[i] : std::string_view(); };
        const auto sim = [&](size_t i, bool padrao) {
            const std::string_view v = par(i);
            return v.empty() ? padrao : Maiuscula(v[0]) == 'Y';
        };
        const char tipo = fCampo.Barras[1];
        const char o = par(0).empty() ? fCampo.Orientacao : Maiuscula(par(0)[0]);
        // Where the height, the human-readable line and "line above" sit in each command.
        size_t iAltura = 1, iLinha = 2, iAcima = 3;
        // ^B3, ^BK, ^BM and ^B1 have another parameter in second place, so height, readable line
        // and line above each sit one later.
        if (tipo == '3' || tipo == 'K' || tipo == 'M' || tipo == '1') iAltura = 2, iLinha = 3, iAcima = 4;
        const int altura = Inteiro(par(iAltura), fE.AlturaBarras);
        // The readable line defaults to yes and the line above to no; a value given counts as yes
        // only when it starts with Y.
        const bool legivel = sim(iLinha, true);
        const bool acima = sim(iAcima, false);
        const std::string comando = "^B" + std::string(1, tipo);
        std::string dados = fCampo.Dados;

        TVornSimbolo s;
        int ajuste = 0; // EAN and UPC: the printer pads or cuts to its number of digits
        switch (tipo) {
        case 'E':
            ajuste = 12;
            break;
        case '8':
            ajuste = 7;
            break;
        case 'U':
            ajuste = 11;
            break;
        default:
            break;
        }
        // Digits-only data is padded with leading zeros or cut to 12, 7 or 11 digits: ^BE "12345"
        // is encoded from "000000012345", "1234567890123" from "123456789012". Other data goes to
        // the encoder as given.
        if (ajuste) {
            const bool digitos = !dados.empty() && std::all_of(dados.begin(), dados.end(),
                                                               [](char c) { return c >= '0' && c <= '9'; });
            if (digitos) {
                std::string ajustado = dados;
                if (static_cast<int>(ajustado.size()) > ajuste) ajustado.resize(static_cast<size_t>(ajuste));
                if (static_cast<int>(ajustado.size()) < ajuste)
                    ajustado.insert(0, static_cast<size_t>(ajuste) - ajustado.size(), '0');
                s = Codificar(tipo == 'E' ? tsEan13 : tipo == '8' ? tsEan8 : tsUpcA, ajustado);
                // Warns when the encoded digits differ from the field data, padding included.
                if (s.Erro.empty() && s.Dados != dados)
                    fTela.Aviso("código de barras " + s.Simbologia + " \"" + dados + "\" impresso como " +
                                s.Dados);
            } else {
                s = Codificar(tipo == 'E' ? tsEan13 : tipo == '8' ? tsEan8 : tsUpcA, dados);
            }
        } else {
            switch (tipo) {
            case 'C':
                s = Codificar(tsCode128, dados);
                break;
            case '3':
                // A second parameter starting with Y passes 1 to the encoder.
                s = Codificar(tsCode39, dados, sim(1, false) ? 1 : 0);
                break;
            case 'A':
                s = Codificar(tsCode93, dados);
                break;
            case '2':
                s = Codificar(tsInterleaved25, dados);
                break;
            case 'J':
                s = Codificar(tsStandard25, dados);
                break;
            case 'K': {
                // Start and stop characters come from the sixth and seventh parameters, A when
                // missing, and wrap the data.
                const char ini = par(5).empty() ? 'A' : Maiuscula(par(5)[0]);
                const char fim = par(6).empty() ? 'A' : Maiuscula(par(6)[0]);
                s = Codificar(tsCodabar, std::string(1, ini) + dados + std::string(1, fim));
                break;
            }
            case 'M': {
                const char e = par(1).empty() ? 'B' : Maiuscula(par(1)[0]);
                // The second parameter's letter, B when missing, maps A, B and C to 0, 1 and 2,
                // and any other letter to 3.
                s = Codificar(tsMsi, dados, e == 'A' ? 0 : e == 'B' ? 1 : e == 'C' ? 2 : 3);
                break;
            }
            case '1':
                s = Codificar(tsCode11, dados);
                break;
            case 'Q':
                // QR codes are placed and painted by QR itself.
                QR(ps);
                return;
            default:
                break;
            }
        }
        if (!s.Erro.empty()) {
            fTela.Aviso(s.Erro + " (" + comando + "): não visualizado");
            return;
        }
        // The module width always comes from ^BY; the symbol's width is its module count times it,
        // e.g. 67 modules at 3 dots give 201.
        const double modulo = fE.ModuloBarras;
        const QPainterPath local = CaminhoBarras(s, modulo, altura, legivel, acima);
        const TVornRotacao rot = Rotacao(o);
        const double largura = s.Modulos * modulo;
        QPainterPath caminho;
        // ^FT puts the bottom of the bars, (0, altura) before rotation, on the field origin.
        if (fCampo.Base) {
            QTransform t;
            t.rotate(90.0 * static_cast<int>(rot));
            const QPointF b = t.map(QPointF(0, altura));
            QTransform u;
            u.translate(fCampo.X - b.x(), fCampo.Y - b.y());
            caminho = (t * u).map(local);
        } else {
            caminho = Posicionar(local, largura, altura, rot, fCampo.X, fCampo.Y);
        }
        fTela.Pintar(caminho, fCampo.Reverso, elBarras, s.Dados, s.Simbologia, comando, fCampo.PosicaoBarras,
                     "código de barras " + s.Dados);
    }

    void QR(const std::vector<std::string_view>& ps) {
        // Magnification from the third parameter, 2 by default, held to 1 to 10.
        const int mag = std::clamp(ps.size() > 2 ? Inteiro(ps[2], 2) : 2, 1, 10);
        std::string d = fCampo.Dados;
        // Field data: error correction, input mode, a comma, then the data.
        int nivel = 2;
        const size_t virgula = d.find(',');
        // A comma within the first four characters ends the level and mode: "HA,TEXT" gives level
        // 4 and data "TEXT", while ",TEXT" keeps level 2. A later or missing comma leaves all the
        // data as it is at level 2.
        if (virgula != std::string::npos && virgula <= 3) {
            const char ec = virgula > 0 ? Maiuscula(d[0]) : 'M';
            nivel = ec == 'L' ? 1 : ec == 'Q' ? 3 : ec == 'H' ? 4 : 2;
            d = d.substr(virgula + 1);
        }
        TVornSimbolo s = Codificar(tsQRCode, d, nivel);
        if (!s.Erro.empty()) {
            fTela.Aviso(s.Erro + " (^BQ): não visualizado");
            return;
        }
        // The symbol sits a little below its field origin, as these printers place it.
        const QPainterPath caminho = CaminhoMatriz(s, mag).translated(fCampo.X, fCampo.Y + 10);
        fTela.Pintar(caminho, fCampo.Reverso, elQRCode, s.Dados, s.Simbologia, "^BQ", fCampo.PosicaoBarras,
                     "QR Code");
    }

    void Caixa(const std::vector<std::string_view>& ps, const TComando& c) {
        // ^GB w,h,t,colour,rounding: thickness at least 1, width and height at least the
        // thickness, rounding 0 to 8, radius rounding x shorter side / 16. Example:
        // ^GB200,100,4,B,2 has radius 12.5 and a 192 x 92 hole of radius 8.5; ^GB300,0,3 is a
        // solid 300 x 3 line.
        const int t = std::max(1, ps.size() > 2 ? Inteiro(ps[2], 1) : 1);
        int w = ps.size() > 0 ? Inteiro(ps[0], t) : t;
        int h = ps.size() > 1 ? Inteiro(ps[1], t) : t;
        w = std::max(w, t);
        h = std::max(h, t);
        const int r = std::clamp(ps.size() > 4 ? Inteiro(ps[4], 0) : 0, 0, 8);
        const char cor = ps.size() > 3 && !ps[3].empty() ? Maiuscula(ps[3][0]) : 'B';
        const double raio = r * std::min(w, h) / 16.0;
        QPainterPath caminho;
        caminho.setFillRule(Qt::OddEvenFill);
        const QRectF fora(fCampo.X, fCampo.Y, w, h);
        caminho.addRoundedRect(fora, raio, raio);
        // The hole, cut by the odd-even fill, exists only when both walls leave room; otherwise
        // the box is solid.
        if (2 * t < w && 2 * t < h) {
            const double raioDentro = std::max(0.0, raio - t);
            caminho.addRoundedRect(fora.adjusted(t, t, -t, -t), raioDentro, raioDentro);
        }
        // ^F( colours win over the command's own colour, and W draws white ink on a transparent
        // background; colours are set back after painting.
        if (fCampo.TemCor)
            fTela.DefinirCores(fCampo.Frente, fCampo.Fundo);
        else if (cor == 'W')
            fTela.DefinirCores(Qt::white, QColor(0, 0, 0, 0));
        fTela.Pintar(caminho, fCampo.Reverso, elCaixa, {}, {}, "^GB", c.Posicao,
                     "caixa de " + std::to_string(w) + " x " + std::to_string(h));
        fTela.CoresPadrao();
    }

    void Cor(const std::string& p, const TComando& c) {
        // ^F(Cr,g,b,opacidade,D,r,g,b,opacidade,D: ink and background of the field.
        if (p.empty() || Maiuscula(p[0]) != 'C') {
            fTela.NaoVisualizado("^F(" + p.substr(0, 1));
            return;
        }
        // Values 0 to 3 are ink red, green, blue and opacity, 5 to 8 the background's, and value 4
        // is skipped; each is held to 0 to 255. Example: "C255,0,0,255,D,255,255,255,0" gives red
        // ink on a transparent background.
        const auto v = Parametros(std::string_view(p).substr(1), fE.Delimitador);
        if (v.size() < 9) {
            // Fewer than nine values leave the field's colours as they were.
            fTela.Aviso("cor incompleta em ^F(C: ignorada");
            return;
        }
        (void)c;
        const auto n = [&](size_t i) { return std::clamp(Inteiro(v[i], 0), 0, 255); };
        fCampo.TemCor = true;
        fCampo.Frente = QColor(n(0), n(1), n(2), n(3));
        fCampo.Fundo = QColor(n(5), n(6), n(7), n(8));
    }

    // Decodes a stored graphic from the job's bytes on every call, using the format noted when it
    // was stored. On failure it returns a null image and sets erro; callers test the image.
    QImage ImagemArmazenada(const std::string& chave, std::string& erro) {
        const auto it = fE.Graficos.find(chave);
        if (it == fE.Graficos.end()) {
            erro = "imagem " + chave + " não carregada na impressora";
            return {};
        }
        const TVornGraficoArmazenado& g = it->second;
        const std::string_view bytes = std::string_view(fJob).substr(g.Inicio, g.Tamanho);
        switch (g.Formato) {
        case TVornGraficoArmazenado::fgPcx:
            return DecodificarPcx(bytes, erro);
        case TVornGraficoArmazenado::fgPng:
            return DecodificarArquivo(bytes, "PNG", erro);
        case TVornGraficoArmazenado::fgBmp:
            return DecodificarArquivo(bytes, "BMP", erro);
        case TVornGraficoArmazenado::fgBase64:
        case TVornGraficoArmazenado::fgZ64: {
            // ":B64:" data ":" CRC
            std::string_view b64 = bytes.substr(5);
            const size_t dp = b64.find(':');
            if (dp != std::string_view::npos) b64 = b64.substr(0, dp);
            std::string dados;
            if (!DecodificarBase64(SemQuebras(b64), dados)) {
                erro = "imagem " + chave + " com Base64 inválido";
                return {};
            }
            if (g.Formato == TVornGraficoArmazenado::fgZ64) {
                QByteArray z;
                // qUncompress reads the first four bytes as a big-endian expected size, so a 64
                // MiB size goes before the zlib data.
                const quint32 n = 64u * 1024u * 1024u;
                z.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
                z.append(dados.data(), static_cast<qsizetype>(dados.size()));
                const QByteArray d = qUncompress(z);
                dados.assign(d.constData(), static_cast<size_t>(d.size()));
            }
            if (chave.size() > 4 && chave.substr(chave.size() - 4) == ".PNG")
                return DecodificarArquivo(dados, "PNG", erro);
            return DecodificarHexa(std::string_view(), 0, 0, erro);
        }
        case TVornGraficoArmazenado::fgHexa:
        default:
            // Whole-file hexadecimal, flagged by a negative total: each pair becomes one byte, and
            // the key's extension picks the decoder, PCX directly, anything else by its
            // three-letter extension as format name.
            if (g.TotalBytes < 0) {
                // The hexadecimal of a whole file.
                std::string dados;
                for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                    dados += static_cast<char>(std::stoi(std::string(bytes.substr(i, 2)), nullptr, 16));
                return chave.substr(chave.size() - 4) == ".PCX"
                           ? DecodificarPcx(dados, erro)
                           : DecodificarArquivo(dados, chave.substr(chave.size() - 3).c_str(), erro);
            }
            // Plain graphic data: rows of BytesPorLinha bytes, TotalBytes in all.
            return DecodificarHexa(bytes, g.BytesPorLinha, g.TotalBytes, erro);
        }
    }

    void Recuperar(const std::vector<std::string_view>& ps, const TComando& c) {
        // ^XG name,mx,my: a name without extension takes ".GRF" as at ~DG, both magnifications
        // stay within 1 to 10, and the image's top-left goes on the field origin.
        std::string chave = ChaveGrafico(ps[0]);
        if (chave.find('.') == std::string::npos) chave += ".GRF";
        const int mx = std::clamp(ps.size() > 1 ? Inteiro(ps[1], 1) : 1, 1, 10);
        const int my = std::clamp(ps.size() > 2 ? Inteiro(ps[2], 1) : 1, 1, 10);
        std::string erro;
        const QImage img = ImagemArmazenada(chave, erro);
        if (img.isNull()) {
            fTela.Aviso(erro + " (^XG): não visualizada");
            return;
        }
        // A decoder message that comes with a usable image is shown as a warning.
        if (!erro.empty()) fTela.Aviso(erro);
        fTela.PintarImagem(img, fCampo.X, fCampo.Y, mx, my, fCampo.Reverso, chave, "^XG", c.Posicao);
    }

    void GraficoDeCampo(const TComando& c) {
        const std::string_view v = c.Params;
        size_t q = 0;
        int virgulas = 0;
        // Counts the four header delimiters of a,b,c,d; c is taken as the total bytes and d as the
        // bytes per row.
        while (q < v.size() && virgulas < 4) {
            if (v[q] == fE.Delimitador) ++virgulas;
            ++q;
        }
        const auto cab = Parametros(v.substr(0, q), fE.Delimitador);
        if (cab.size() < 4) {
            fTela.Aviso("^GF incompleto: não visualizado");
            return;
        }
        const char a = cab[0].empty() ? 'A' : Maiuscula(cab[0][0]);
        const int total = Inteiro(cab[2], 0), porLinha = Inteiro(cab[3], 0);
        std::string erro;
        QImage img;
        // A is hexadecimal; B binary bytes are turned into hexadecimal, 0xA5 becoming "A5", and
        // read by the same decoder. Any other form is reported as not drawn.
        if (a == 'A') {
            img = DecodificarHexa(v.substr(q), porLinha, total, erro);
        } else if (a == 'B') {
            std::string hexa;
            for (unsigned char b : v.substr(q)) {
                static const char* d = "0123456789ABCDEF";
                hexa += d[b >> 4];
                hexa += d[b & 15];
            }
            img = DecodificarHexa(hexa, porLinha, total, erro);
        } else {
            fTela.NaoVisualizado("^GF" + std::string(1, a));
            return;
        }
        if (img.isNull()) {
            fTela.Aviso(erro + " (^GF): não visualizado");
            return;
        }
        // Drawn at magnification 1 with its top-left on the field origin.
        fTela.PintarImagem(img, fCampo.X, fCampo.Y, 1, 1, fCampo.Reverso, "^GF", "^GF", c.Posicao);
    }

    const std::string& fJob;
    const TVornTrechoEtiqueta& fTrecho;
    const TVornParametrosVisualizacao& fP;
    bool fEsc;
    TVornEstadoImpressora fE;
    TVornTela fTela;
    TCampo fCampo;
};

} // namespace

// Splits the job into labels from ^XA to ^XZ and follows the state commands before, between and
// inside them. A ^XA with no ^XZ before it closes the open label at its own offset; only commands
// outside labels are warned about.
TVornDivisao DividirZpl(const std::string& AJob) {
    TVornDivisao d;
    // A label's state is a copy taken at its ^XA, shared by the labels that follow until a command
    // changes it.
    TVornEstadoImpressora atual;
    std::shared_ptr<const TVornEstadoImpressora> instantaneo;
    // The reader shares atual, so ^CC, ^CT and ^CD change how the rest of the job is read.
    TLeitor l(AJob, 0, AJob.size(), atual);
    TComando c;
    bool dentro = false;
    TVornTrechoEtiqueta trecho;
    while (l.Proximo(c)) {
        if (c.Nome == "XA") {
            if (dentro) {
                trecho.Fim = c.Posicao;
                d.Trechos.push_back(trecho);
            }
            if (!instantaneo) instantaneo = std::make_shared<const TVornEstadoImpressora>(atual);
            trecho = TVornTrechoEtiqueta();
            trecho.Inicio = c.Posicao;
            trecho.Estado = instantaneo;
            dentro = true;
            continue;
        }
        if (c.Nome == "XZ") {
            if (dentro) {
                // The segment ends where the command after ^XZ starts.
                trecho.Fim = l.Posicao();
                d.Trechos.push_back(trecho);
                dentro = false;
            }
            continue;
        }
        const TComando& cmd = c;
        // Only the commands that change the carried state matter here.
        static const char* kEstado[] = {"CI", "LH", "LR", "PW", "LL", "CF", "BY",
                                        "FW", "CC", "CT", "CD", "DG", "DY", "ID"};
        // The list matches the commands AplicarEstado handles, so each match changes atual.
        bool muda = false;
        for (const char* n : kEstado)
            if (cmd.Nome == n) muda = true;
        if (muda) {
            AplicarEstado(cmd, atual, AJob);
            // Dropping the pointer makes the next ^XA take a fresh copy; segments already made
            // keep the snapshot they hold.
            instantaneo.reset();
        } else if (!dentro &&
                   !(cmd.Nome == "SD" || cmd.Nome == "JS" || cmd.Nome == "PH" || cmd.Nome == "JA" ||
                     cmd.Nome == "HS" || cmd.Nome == "TA" || cmd.Nome == "JU" || cmd.Nome == "MC")) {
            d.Avisos.push_back("não visualizado fora de etiqueta: " + std::string(1, cmd.Prefixo) + cmd.Nome);
        }
    }
    // A label still open at the end runs to the end of the job, and drawing it warns that there is
    // no ^XZ.
    if (dentro) {
        trecho.Fim = AJob.size();
        d.Trechos.push_back(trecho);
    }
    return d;
}

// AEscLabel turns on ^F( colours, the ^S( settings and code page 1250 for ^CI31.
TVornEtiquetaVisualizada DesenharZpl(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                                     const TVornParametrosVisualizacao& AParametros, bool AEscLabel) {
    TDesenhista d(AJob, ATrecho, AParametros, AEscLabel);
    return d.Executar();
}
