// EPL2 and PPLB: one command per line, positions in dots from the top-left corner. "N" clears the
// image buffer, the element commands draw into it (A text, B bar code, X box, LO line, GW raster,
// GG stored graphic) and "P" prints it. A label printed without an "N" before it still holds what
// the buffer had, so its byte range reaches back to the last "N".

#include "preview/VornImagens.h"
#include "preview/VornLeitores.h"
#include "preview/VornTela.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// One line of the job. Posicao is its offset in the whole job, passed on to tie each drawn element
// to its source. Both views point into the job string.
struct TLinha {
    size_t Posicao = 0;
    std::string_view Texto; // without the line end
    std::string_view Dados; // GW and GM: the binary data that follows
};

// Walks the lines of a byte range; GW and GM carry binary data of a length they announce.
class TLinhas {
public:
    // The job is held by reference, so it must outlive the walker.
    TLinhas(const std::string& AJob, size_t AInicio, size_t AFim) : fJob(AJob), fPos(AInicio), fFim(AFim) {}

    // Skips line ends, then returns the next line, or false at AFim. Every call moves fPos
    // forward, so the walk always ends.
    bool Proxima(TLinha& l) {
        while (fPos < fFim && (fJob[fPos] == '\r' || fJob[fPos] == '\n'))
            ++fPos;
        if (fPos >= fFim) return false;
        l = TLinha();
        l.Posicao = fPos;
        const std::string_view resto = std::string_view(fJob).substr(fPos, fFim - fPos);
        // GW data is binary and may hold CR or LF, so this line is not split at a line end. The
        // header runs to its fourth comma, and the data length is bytes per row times rows:
        // "GW10,20,2,3," announces 6 bytes.
        if (resto.substr(0, 2) == "GW") {
            // GWx,y,bytes per row,rows,data
            size_t q = 2;
            int virgulas = 0;
            while (q < resto.size() && virgulas < 4) {
                if (resto[q] == ',') ++virgulas;
                ++q;
            }
            const auto ps = Parametros(resto.substr(2, q - 2));
            const size_t n = ps.size() >= 4 ? static_cast<size_t>(std::max(0, Inteiro(ps[2], 0))) *
                                                  static_cast<size_t>(std::max(0, Inteiro(ps[3], 0)))
                                            : 0;
            l.Texto = resto.substr(0, q);
            // The data is clipped to what is left of the range, so a short job cannot push fPos
            // past AFim.
            l.Dados = resto.substr(q, std::min(n, resto.size() - q));
            fPos += q + l.Dados.size();
            return true;
        }
        size_t fim = resto.find('\n');
        if (fim == std::string_view::npos) fim = resto.size();
        l.Texto = resto.substr(0, fim);
        if (!l.Texto.empty() && l.Texto.back() == '\r') l.Texto.remove_suffix(1);
        fPos += fim;
        // GM's number after the last quote is the file length. The one byte after the line, its
        // LF, is skipped, and the file is taken from the next byte, clipped to the range.
        if (l.Texto.substr(0, 2) == "GM") {
            // GM"name"size, then the file on the next line
            const size_t aspas = l.Texto.rfind('"');
            const int n = aspas == std::string_view::npos ? 0 : Inteiro(l.Texto.substr(aspas + 1), 0);
            if (fPos < fFim) ++fPos;
            const size_t tam = std::min(static_cast<size_t>(std::max(n, 0)), fFim - fPos);
            l.Dados = std::string_view(fJob).substr(fPos, tam);
            fPos += tam;
        }
        return true;
    }

    // The offset just past the last line returned; DividirEpl2 uses it as the end of a label.
    size_t Posicao() const { return fPos; }

private:
    const std::string& fJob;
    size_t fPos, fFim;
};

// Parameters of an element line: commas separate, a double-quoted text may hold commas, with \"
// and \\ inside.
std::vector<std::string> Campos(std::string_view s) {
    // Quotes are removed from the fields. Escapes count only inside quotes, and an empty input
    // still gives one empty field, so ps[0] always exists. Example: 1,"a,b" gives the fields 1 and
    // a,b.
    std::vector<std::string> r;
    std::string atual;
    bool aspas = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (aspas) {
            if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
                atual += s[++i];
            } else if (c == '"') {
                aspas = false;
            } else {
                atual += c;
            }
        } else if (c == '"') {
            aspas = true;
        } else if (c == ',') {
            r.push_back(atual);
            atual.clear();
        } else {
            atual += c;
        }
    }
    r.push_back(atual);
    return r;
}

// Quotes and blanks are removed and letters are upper-cased, so GM"logo" and GGLOGO refer to the
// same stored graphic.
std::string NomeGrafico(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c != '"' && c != ' ') r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

bool Numerico(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// What the line is: its command letters.
std::string Comando(std::string_view l) {
    if (l.empty()) return {};
    // The two-letter commands are tested first, so that LO is not taken as L; anything else is its
    // first character, lower case kept (b, q).
    if (l.size() >= 2 && (l.substr(0, 2) == "LO" || l.substr(0, 2) == "LE" || l.substr(0, 2) == "LW" ||
                          l.substr(0, 2) == "LS" || l.substr(0, 2) == "GW" || l.substr(0, 2) == "GG" ||
                          l.substr(0, 2) == "GM" || l.substr(0, 2) == "GK" || l.substr(0, 2) == "GI" ||
                          l.substr(0, 2) == "JF" || l.substr(0, 2) == "JB" || l.substr(0, 2) == "JC" ||
                          l.substr(0, 2) == "OD" || l.substr(0, 2) == "UN"))
        return std::string(l.substr(0, 2));
    return std::string(1, l[0]);
}

// Changes to the state carried across labels: code page, reference point, label size, stored
// graphics.
bool AplicarEstado(const TLinha& l, const std::string& cmd, TVornEstadoImpressora& e,
                   const std::string& AJob) {
    const std::string_view p = l.Texto.substr(cmd.size());
    if (cmd == "I") {
        // I8,p,ccc: an 8-bit code page
        const auto ps = Parametros(p);
        // Only the second parameter picks the page, and a value not listed leaves the page as it
        // was.
        if (ps.size() >= 2 && !ps[1].empty()) {
            switch (ps[1][0]) {
            case '0':
                e.PaginaEpl = 437;
                break;
            case '1':
                e.PaginaEpl = 850;
                break;
            case '2':
                e.PaginaEpl = 852;
                break;
            case '3':
                e.PaginaEpl = 860;
                break;
            case 'A':
                e.PaginaEpl = 1252;
                break;
            case 'B':
                e.PaginaEpl = 1250;
                break;
            default:
                break;
            }
        }
    } else if (cmd == "R") {
        const auto ps = Parametros(p);
        e.ReferenciaX = Inteiro(ps[0], 0);
        e.ReferenciaY = ps.size() > 1 ? Inteiro(ps[1], 0) : 0;
    } else if (cmd == "q") {
        e.LarguraEpl = Inteiro(p, e.LarguraEpl);
    } else if (cmd == "Q") {
        const auto ps = Parametros(p);
        e.ComprimentoEpl = Inteiro(ps[0], e.ComprimentoEpl);
    } else if (cmd == "GM") {
        TVornGraficoArmazenado g;
        g.Formato = TVornGraficoArmazenado::fgPcx;
        // The graphic is recorded as an offset and a length in AJob and decoded only when GG
        // recalls it; a later GM with the same name replaces it.
        g.Inicio = static_cast<size_t>(l.Dados.data() - AJob.data());
        g.Tamanho = l.Dados.size();
        const size_t aspas = p.rfind('"');
        e.Graficos[NomeGrafico(aspas == std::string_view::npos ? p : p.substr(0, aspas))] = g;
    } else if (cmd == "GK") {
        const std::string n = NomeGrafico(p);
        // "*" deletes every stored graphic; any other name deletes only that one.
        if (n == "*")
            e.Graficos.clear();
        else
            e.Graficos.erase(n);
    } else {
        // false means the line is not a state change, so callers go on to handle it as a drawing
        // or another command.
        return false;
    }
    return true;
}

// Lines read that put no ink on the label: settings, options, comments.
bool SemEfeitoNoDesenho(const std::string& cmd) {
    // These lines are passed over silently; a command neither here nor drawn is reported as not
    // shown.
    static const char* kNomes[] = {"D", "S", "O", "Z", "JF", "JB", "JC", "OD", "UN", ";", "U", "r", "M"};
    for (const char* n : kNomes)
        if (cmd == n) return true;
    return false;
}

struct TFonteEpl {
    int Largura, Altura, Espaco;
};

// Fonts 1 to 5 at 203 and at 300 dots per inch.
TVornFonteCelula CelulaEpl(char AFonte, int AMultH, int AMultV, int ADPI, bool& AConhecida) {
    // Each entry holds a width, a height and a gap in dots, for fonts 1 to 5 in order.
    static const TFonteEpl k203[] = {{8, 12, 2}, {10, 16, 2}, {12, 20, 2}, {14, 24, 2}, {32, 48, 4}};
    static const TFonteEpl k300[] = {{12, 20, 2}, {16, 28, 2}, {20, 36, 4}, {24, 44, 4}, {48, 80, 8}};
    AConhecida = AFonte >= '1' && AFonte <= '5';
    // An unknown font is drawn with the entry for font 3, and AConhecida reports that.
    const int i = AConhecida ? AFonte - '1' : 2;
    const TFonteEpl f = ADPI >= 300 ? k300[i] : k203[i];
    TVornFonteCelula c;
    c.Altura = f.Altura * AMultV;
    // The baseline and the cap height are fixed fractions of the scaled cell height.
    c.Base = 0.8 * f.Altura * AMultV;
    c.Maiuscula = 0.7 * f.Altura * AMultV;
    c.Largura = f.Largura * AMultH;
    c.Avanco = (f.Largura + f.Espaco) * AMultH;
    c.SoMaiusculas = AFonte == '5';
    return c;
}

// A path drawn at the local origin, rotated clockwise by ARot quarter turns about that origin and
// moved to (x, y).
QPainterPath Ancorar(const QPainterPath& APath, int ARot, double x, double y) {
    QTransform t;
    // The translation is set before the rotation, so points are rotated about the local origin
    // first and moved afterwards: with ARot 1, local (10, 0) lands at (x, y+10).
    t.translate(x, y);
    t.rotate(90.0 * ARot);
    return t.map(APath);
}

bool Desenha(const std::string& cmd) {
    // The commands that put ink on the label; both the inherited-buffer warning and the check for
    // elements after the last P rely on this list.
    return cmd == "A" || cmd == "B" || cmd == "b" || cmd == "X" || cmd == "LO" || cmd == "LE" ||
           cmd == "LW" || cmd == "GW" || cmd == "GG";
}

class TDesenhista {
public:
    // The canvas starts at the view's size converted from millimetres to dots. The state is a copy
    // of the label's snapshot, so changes made while drawing stay within this label.
    TDesenhista(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                const TVornParametrosVisualizacao& AP)
        : fJob(AJob), fTrecho(ATrecho), fP(AP), fE(*ATrecho.Estado),
          fTela(Arredondar(AP.LarguraMm * PontosPorMm(AP.DPI)),
                Arredondar(AP.AlturaMm * PontosPorMm(AP.DPI))) {}

    TVornEtiquetaVisualizada Executar() {
        // Applies a size that q or Q set before the label's range.
        AjustarTamanho();
        TLinhas linhas(fJob, fTrecho.Inicio, fTrecho.Fim);
        TLinha l;
        while (linhas.Proxima(l)) {
            const std::string cmd = Comando(l.Texto);
            // The size before the line is kept to notice a q or Q inside the label. The canvas is
            // only rebuilt while it is still empty, so nothing already drawn is lost.
            const int w = fE.LarguraEpl, h = fE.ComprimentoEpl;
            if (AplicarEstado(l, cmd, fE, fJob)) {
                if ((w != fE.LarguraEpl || h != fE.ComprimentoEpl) && fTela.Vazia()) AjustarTamanho();
                continue;
            }
            if (SemEfeitoNoDesenho(cmd)) continue;
            // After a P inside the same range, drawing means the buffer still holds the previous
            // label; this is warned once.
            if (Desenha(cmd) && fImpressa && !fAvisouHeranca) {
                fTela.Aviso("a etiqueta não começa com N: leva também o desenho da etiqueta anterior");
                fAvisouHeranca = true;
            }
            const std::vector<std::string> ps = Campos(l.Texto.substr(cmd.size()));
            if (cmd == "N") {
                // N clears to a blank canvas of the current size.
                fTela = TVornTela(fTela.Largura(), fTela.Altura());
            } else if (cmd == "P") {
                // A missing or non-positive copy count becomes 1.
                fTela.SetCopias(std::max(1, Inteiro(ps[0], 1)));
                fImpressa = true;
            } else if (cmd == "A" && ps.size() >= 7) {
                Texto(ps, l.Posicao);
            } else if (cmd == "B" && ps.size() >= 8) {
                Barras(ps, l.Posicao);
            } else if (cmd == "b" && ps.size() >= 3) {
                QR(ps, l.Posicao);
            } else if (cmd == "X" && ps.size() >= 5) {
                Caixa(ps, l.Posicao);
            } else if ((cmd == "LO" || cmd == "LE" || cmd == "LW") && ps.size() >= 4) {
                Linha(cmd, ps, l.Posicao);
            } else if (cmd == "GW" && ps.size() >= 4) {
                Raster(ps, l);
            } else if (cmd == "GG" && ps.size() >= 3) {
                Grafico(ps, l.Posicao);
            } else {
                // Commands with too few fields end here as well; a line without a command is named
                // by a short excerpt of itself.
                fTela.NaoVisualizado(cmd.empty() ? TrechoLegivel(l.Texto, 10) : cmd);
            }
        }
        return fTela.Resultado();
    }

private:
    void AjustarTamanho() {
        // A zero size (q or Q not set) keeps the canvas's own dimension.
        const int w = fE.LarguraEpl > 0 ? fE.LarguraEpl : fTela.Largura();
        const int h = fE.ComprimentoEpl > 0 ? fE.ComprimentoEpl : fTela.Altura();
        if (w != fTela.Largura() || h != fTela.Altura()) fTela = TVornTela(w, h);
    }

    // Every position is shifted by the reference point that R sets.
    int X(const std::string& s) const { return Inteiro(s, 0) + fE.ReferenciaX; }
    int Y(const std::string& s) const { return Inteiro(s, 0) + fE.ReferenciaY; }

    void Texto(const std::vector<std::string>& ps, size_t pos) {
        // Only the low two bits count, so a rotation of 4 acts as 0 and 5 acts as 1.
        const int rot = Inteiro(ps[2], 0) & 3;
        const char fonte = ps[3].empty() ? '3' : ps[3][0];
        bool conhecida = true;
        // The horizontal multiplier is held to 1..8 and the vertical one to 1..9.
        const TVornFonteCelula f = CelulaEpl(fonte, std::clamp(Inteiro(ps[4], 1), 1, 8),
                                             std::clamp(Inteiro(ps[5], 1), 1, 9), fP.DPI, conhecida);
        if (!conhecida) fTela.Aviso("fonte " + ps[3] + " não residente: desenhada como a fonte 3");
        const bool reverso = !ps[6].empty() && ps[6][0] == 'R';
        std::string dados = ps[7 < ps.size() ? 7 : ps.size() - 1];
        // Unquoted text was split at its commas by Campos, so the fields from the eighth on are
        // joined back: N,a,b gives "a,b".
        for (size_t i = 8; i < ps.size(); ++i)
            dados += "," + ps[i];
        const std::string texto = TextoDaPagina(dados, fE.PaginaEpl);
        const QPainterPath local = CaminhoTexto(QString::fromStdString(texto), f);
        fTela.Pintar(Ancorar(local, rot, X(ps[0]), Y(ps[1])), reverso, elTexto, texto, {}, "A", pos,
                     "texto \"" + texto + "\"");
    }

    void Barras(const std::vector<std::string>& ps, size_t pos) {
        const int rot = Inteiro(ps[2], 0) & 3;
        const std::string tipo = ps[3];
        const int fina = std::max(1, Inteiro(ps[4], 2));
        // Bar width and height are at least 1 dot; field 7 starting with B adds the human-readable
        // line.
        const int altura = std::max(1, Inteiro(ps[6], 10));
        const bool legivel = !ps[7].empty() && ps[7][0] == 'B';
        const std::string dados = ps.size() > 8 ? ps[8] : std::string();
        TVornSimbolo s;
        if (tipo == "E30" || tipo == "E80" || tipo == "UA0") {
            const TVornTipoSimbolo t = tipo == "E30" ? tsEan13 : tipo == "E80" ? tsEan8 : tsUpcA;
            s = Codificar(t, dados);
            // The encoder may change EAN or UPC data, so the warning shows what is actually
            // printed.
            if (s.Erro.empty() && s.Dados != dados)
                fTela.Aviso("código de barras " + s.Simbologia + " \"" + dados + "\" impresso como " +
                            s.Dados);
        } else if (tipo == "1" || tipo == "1A" || tipo == "1B" || tipo == "1C") {
            s = Codificar(tsCode128, dados);
        } else if (tipo == "3" || tipo == "3C") {
            s = Codificar(tsCode39, dados, tipo == "3C");
        } else if (tipo == "9") {
            s = Codificar(tsCode93, dados);
        } else if (tipo == "2") {
            s = Codificar(tsInterleaved25, dados);
        } else if (tipo == "K") {
            s = Codificar(tsCodabar, dados);
        } else if (tipo == "L") {
            s = Codificar(tsMsi, dados, 1);
        } else {
            fTela.NaoVisualizado("B (tipo " + tipo + ")");
            return;
        }
        if (!s.Erro.empty()) {
            fTela.Aviso(s.Erro + " (B): não visualizado");
            return;
        }
        const QPainterPath local = CaminhoBarras(s, fina, altura, legivel, false);
        fTela.Pintar(Ancorar(local, rot, X(ps[0]), Y(ps[1])), false, elBarras, s.Dados, s.Simbologia, "B",
                     pos, "código de barras " + s.Dados);
    }

    void QR(const std::vector<std::string>& ps, size_t pos) {
        // bx,y,Q,m2,s<size>,e<level>,iA,"data"
        int mag = 3, nivel = 2;
        std::string dados;
        // The last field is always taken as the data; the fields before it are scanned for s
        // (size, 1..99) and e (level).
        for (size_t i = 3; i < ps.size(); ++i) {
            const std::string& v = ps[i];
            if (i + 1 == ps.size()) {
                dados = v;
            } else if (!v.empty() && v[0] == 's') {
                mag = std::clamp(Inteiro(v.substr(1), 3), 1, 99);
            } else if (!v.empty() && v[0] == 'e' && v.size() > 1) {
                nivel = v[1] == 'L' ? 1 : v[1] == 'Q' ? 3 : v[1] == 'H' ? 4 : 2;
            }
        }
        // The model is checked only after parsing, and anything other than Q is reported as not
        // shown.
        if (ps[2] != "Q") {
            fTela.NaoVisualizado("b (" + ps[2] + ")");
            return;
        }
        const TVornSimbolo s = Codificar(tsQRCode, dados, nivel);
        if (!s.Erro.empty()) {
            fTela.Aviso(s.Erro + " (b): não visualizado");
            return;
        }
        fTela.Pintar(CaminhoMatriz(s, mag).translated(X(ps[0]), Y(ps[1])), false, elQRCode, s.Dados,
                     s.Simbologia, "b", pos, "QR Code");
    }

    void Caixa(const std::vector<std::string>& ps, size_t pos) {
        const int x1 = X(ps[0]), y1 = Y(ps[1]), t = std::max(1, Inteiro(ps[2], 1));
        const int x2 = X(ps[3]), y2 = Y(ps[4]);
        // The box grows by the thickness past its far corner: X10,10,2,50,30 gives a box of 42 x
        // 22.
        const QRectF fora(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + t, std::abs(y2 - y1) + t);
        QPainterPath c;
        c.setFillRule(Qt::OddEvenFill);
        c.addRect(fora);
        // Odd-even filling makes the inner rectangle a hole; when the border is too thick to leave
        // a hole, the box is solid.
        if (2 * t < fora.width() && 2 * t < fora.height()) c.addRect(fora.adjusted(t, t, -t, -t));
        fTela.Pintar(c, false, elCaixa, {}, {}, "X", pos,
                     "caixa de " + std::to_string(int(fora.width())) + " x " +
                         std::to_string(int(fora.height())));
    }

    void Linha(const std::string& cmd, const std::vector<std::string>& ps, size_t pos) {
        QPainterPath c;
        c.addRect(QRectF(X(ps[0]), Y(ps[1]), std::max(1, Inteiro(ps[2], 1)), std::max(1, Inteiro(ps[3], 1))));
        // LW paints white and LE paints in reverse; the default colours are restored afterwards so
        // later elements are black.
        if (cmd == "LW") fTela.DefinirCores(Qt::white, QColor(0, 0, 0, 0));
        fTela.Pintar(c, cmd == "LE", elCaixa, {}, {}, cmd, pos, "linha");
        fTela.CoresPadrao();
    }

    void Raster(const std::vector<std::string>& ps, const TLinha& l) {
        const int porLinha = Inteiro(ps[2], 0), linhas = Inteiro(ps[3], 0);
        std::string hexa;
        // The bytes are re-encoded as hexadecimal so DecodificarHexa can lay out the rows;
        // inverting them makes a set bit mean ink there.
        for (unsigned char b : l.Dados) {
            static const char* d = "0123456789ABCDEF";
            // A set bit is white in this command.
            b = static_cast<unsigned char>(~b);
            hexa += d[b >> 4];
            hexa += d[b & 15];
        }
        std::string erro;
        const QImage img = DecodificarHexa(hexa, porLinha, porLinha * linhas, erro);
        if (img.isNull()) {
            fTela.Aviso(erro + " (GW): não visualizado");
            return;
        }
        if (!erro.empty()) fTela.Aviso(erro + " (GW)");
        fTela.PintarImagem(img, X(ps[0]), Y(ps[1]), 1, 1, false, "GW", "GW", l.Posicao);
    }

    void Grafico(const std::vector<std::string>& ps, size_t pos) {
        const std::string nome = NomeGrafico(ps[2]);
        // The name is looked up in the label's state, so a GM anywhere earlier in the job counts;
        // the PCX is decoded from its byte range in the job.
        const auto it = fE.Graficos.find(nome);
        if (it == fE.Graficos.end()) {
            fTela.Aviso("imagem " + nome + " não carregada na impressora (GG): não visualizada");
            return;
        }
        std::string erro;
        const QImage img =
            DecodificarPcx(std::string_view(fJob).substr(it->second.Inicio, it->second.Tamanho), erro);
        if (img.isNull()) {
            fTela.Aviso(erro + " (GG " + nome + "): não visualizada");
            return;
        }
        fTela.PintarImagem(img, X(ps[0]), Y(ps[1]), 1, 1, false, nome, "GG", pos);
    }

    const std::string& fJob;
    const TVornTrechoEtiqueta& fTrecho;
    const TVornParametrosVisualizacao& fP;
    TVornEstadoImpressora fE;
    TVornTela fTela;
    bool fImpressa = false, fAvisouHeranca = false;
};

} // namespace

// Makes one pass over the job, tracking the state that commands leave behind. Each N marks where
// the buffer starts and takes a snapshot of the state; each P with a digit closes a label running
// from that N to just after the P line. Several P lines without an N in between share one start,
// so later labels also cover the earlier drawing.
TVornDivisao DividirEpl2(const std::string& AJob) {
    TVornDivisao d;
    TVornEstadoImpressora atual;
    std::shared_ptr<const TVornEstadoImpressora> noBuffer =
        std::make_shared<const TVornEstadoImpressora>(atual);
    size_t inicioBuffer = 0;
    bool desenhou = false;
    TLinhas linhas(AJob, 0, AJob.size());
    TLinha l;
    while (linhas.Proxima(l)) {
        const std::string cmd = Comando(l.Texto);
        if (cmd == "N") {
            inicioBuffer = l.Posicao;
            // Every label printed from this buffer shares this snapshot; state lines after the N
            // lie inside the range and are replayed when drawing.
            noBuffer = std::make_shared<const TVornEstadoImpressora>(atual);
            desenhou = false;
            continue;
        }
        // Only P followed by a digit counts as a print command.
        if (cmd == "P" && Numerico(l.Texto.substr(1, 1))) {
            TVornTrechoEtiqueta t;
            t.Inicio = inicioBuffer;
            t.Fim = linhas.Posicao();
            t.Estado = noBuffer;
            d.Trechos.push_back(t);
            desenhou = false;
            continue;
        }
        if (AplicarEstado(l, cmd, atual, AJob)) continue;
        // Drawing after the last print is tracked for the closing warning, and each P resets it.
        if (Desenha(cmd)) desenhou = true;
    }
    if (desenhou) d.Avisos.push_back("elementos depois do último P: a impressora não os imprime");
    return d;
}

TVornEtiquetaVisualizada DesenharEpl2(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                                      const TVornParametrosVisualizacao& AParametros) {
    // Draws one range found by DividirEpl2, starting from the state snapshot in ATrecho.
    TDesenhista d(AJob, ATrecho, AParametros);
    return d.Executar();
}
