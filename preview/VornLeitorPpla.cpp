// PPLA: system commands begin with STX; a label format runs from STX L to "E" and holds one record
// per element. A record is fixed-width: rotation, font or bar code letter, width and height
// multipliers, a 3-digit size, row and column (4 digits each), then the data. Positions are tenths
// of a millimetre (STX m) or hundredths of an inch (STX n), with the origin at the label's bottom-left
// corner and rows counted upwards: an element's row is its bottom edge.

#include "preview/VornImagens.h"
#include "preview/VornLeitores.h"
#include "preview/VornTela.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr char STX = '\x02';

struct TLinha {
    size_t Posicao = 0;
    std::string_view Texto;
    std::string_view Dados; // image uploads: the data after the command line
};

// Walks CR (or LF) separated lines; image uploads carry their data, whose end the format tells.
class TLinhas {
public:
    TLinhas(const std::string& AJob, size_t AInicio, size_t AFim) : fJob(AJob), fPos(AInicio), fFim(AFim) {}

    bool Proxima(TLinha& l) {
        while (fPos < fFim && (fJob[fPos] == '\r' || fJob[fPos] == '\n'))
            ++fPos;
        if (fPos >= fFim) return false;
        l = TLinha();
        l.Posicao = fPos;
        const std::string_view resto = std::string_view(fJob).substr(fPos, fFim - fPos);
        size_t fim = resto.find_first_of("\r\n");
        if (fim == std::string_view::npos) fim = resto.size();
        // Several system commands may share a line: each STX starts one.
        const size_t outro = resto.size() > 1 ? resto.find(STX, 1) : std::string_view::npos;
        // Only a line that itself begins with STX is cut at a later STX; a record keeps any STX
        // byte in its data. Example: "<STX>m<STX>n" comes out as "<STX>m", then "<STX>n".
        if (resto[0] == STX && outro != std::string_view::npos && outro < fim) fim = outro;
        l.Texto = resto.substr(0, fim);
        fPos += fim;
        if (l.Texto.size() >= 4 && l.Texto[0] == STX && l.Texto[1] == 'I') {
            // STX I <module> <format> <name> CR <data>
            while (fPos < fFim && (fJob[fPos] == '\r' || fJob[fPos] == '\n'))
                ++fPos;
            const std::string_view dados = std::string_view(fJob).substr(fPos, fFim - fPos);
            const char formato = static_cast<char>(std::tolower(static_cast<unsigned char>(l.Texto[3])));
            std::string erro;
            size_t n = 0;
            // The decoders run only to learn how many bytes the data takes (n), and the decoded
            // image is dropped here. Any other format takes no data, so whatever follows is read
            // as lines.
            if (formato == 'p')
                DecodificarPcx(dados, erro, &n);
            else if (formato == 'f')
                DecodificarLinhasPpla(dados, erro, &n);
            else
                n = 0;
            // fPos moves past exactly the bytes the data took, and AplicarSistema later records
            // those same bytes as the stored image.
            l.Dados = dados.substr(0, n);
            fPos += n;
        }
        return true;
    }

    // The offset just past the last line returned, upload data included; DividirPpla takes it as
    // the end of a label.
    size_t Posicao() const { return fPos; }

private:
    const std::string& fJob;
    size_t fPos, fFim;
};

// Image names pass through this both when stored and when recalled, so a name matches whatever its
// case.
std::string Maiusculas(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// System commands that change the carried state: units, code page, stored images.
bool AplicarSistema(const TLinha& l, TVornEstadoImpressora& e, const std::string& AJob) {
    // t is the command after STX. Returns true when the command is handled here, even where it
    // changes nothing; false sends the caller on to SistemaSemEfeito or a warning.
    const std::string_view t = l.Texto.substr(1);
    if (t.empty()) return false;
    switch (t[0]) {
    case 'm':
        e.PolegadasPpla = false;
        return true;
    case 'n':
        e.PolegadasPpla = true;
        return true;
    case 'K':
        // Any STX K counts as handled, but only "KI<" with a following character sets the code
        // page: '0' selects 437, any other character 850.
        if (t.substr(0, 3) == "KI<" && t.size() > 3) e.PaginaPpla = t[3] == '0' ? 437 : 850;
        return true;
    case 'I': {
        if (t.size() < 3) return true;
        const char formato = static_cast<char>(std::tolower(static_cast<unsigned char>(t[2])));
        // Only the data's offset and length are kept, not its bytes. Inicio is a pointer
        // difference, so l.Dados must be a view into this same AJob, as TLinhas gives it.
        TVornGraficoArmazenado g;
        g.Formato = formato == 'p' ? TVornGraficoArmazenado::fgPcx : TVornGraficoArmazenado::fgHexaPpla;
        g.Inicio = static_cast<size_t>(l.Dados.data() - AJob.data());
        g.Tamanho = l.Dados.size();
        // Only PCX and PPLA hexadecimal uploads are stored; an upload under a name already held
        // replaces it.
        if (formato == 'p' || formato == 'f') e.Graficos[Maiusculas(t.substr(3))] = g;
        return true;
    }
    case 'Q':
    case 'q':
        // Q and q drop every stored image, so later recalls warn that the image is not loaded.
        e.Graficos.clear();
        return true;
    case 'x':
        if (t.size() > 3) e.Graficos.erase(Maiusculas(t.substr(3)));
        return true;
    default:
        return false;
    }
}

// System commands understood that put no ink on a label: cutter, advance, feed settings.
bool SistemaSemEfeito(std::string_view t) {
    // Only the first letter is checked, so any command beginning with one of these letters counts,
    // whatever follows it.
    return !t.empty() && (t[0] == 'V' || t[0] == 'f' || t[0] == 'L' || t[0] == 'c' || t[0] == 'O' ||
                          t[0] == 'e' || t[0] == 'M');
}

// Cell width and height and the gap after each character, in dots at 203 dots per inch;
// SoMaiusculas fonts get a capital height equal to the whole cell (see Texto).
struct TFontePpla {
    int Largura, Altura, Espaco;
    bool SoMaiusculas;
};

// Fonts 0 to 8 at 203 dots per inch; 300 and 600 dots per inch printers scale them.
const TFontePpla kFontes[] = {{5, 7, 1, false},  {7, 13, 2, false},  {10, 18, 2, false},
                              {14, 27, 2, true}, {18, 36, 3, false}, {24, 52, 4, true},
                              {32, 64, 4, true}, {15, 24, 5, true},  {20, 24, 4, false}};

// '1' to '9' give 1 to 9 and 'A' to 'O' in either case give 10 to 24; anything else, '0' included,
// gives 1. Example: 'C' gives 12.
int Multiplicador(char c) {
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'O') return c - 'A' + 10;
    if (c >= 'a' && c <= 'o') return c - 'a' + 10;
    return 1;
}

// A path at the local origin (its bottom-left corner there, the element above it), turned
// counter-clockwise by the record's rotation (1 none, 2 a quarter turn, 3 a half, 4 three quarters)
// and moved to (x, y).
QPainterPath Ancorar(const QPainterPath& APath, int ARotacao, double x, double y) {
    QTransform t;
    t.translate(x, y);
    // Qt's y axis points down, so the negative angle turns counter-clockwise on screen. The
    // rotation applies before the translation, turning the path about its own bottom-left corner;
    // digits outside 1 to 4 are clamped to none or three quarters.
    t.rotate(-90.0 * std::clamp(ARotacao - 1, 0, 3));
    return t.map(APath);
}

// Draws one label. fE is a private copy of the label's snapshot, so units or uploads inside the
// label change only this copy, never the shared snapshot. fReverso keeps the A command's choice
// for every record after it.
class TDesenhista {
public:
    // ATrecho.Estado is dereferenced, so the segment must carry a state, as DividirPpla always
    // sets. The canvas size in dots is the label size in millimetres times the dots per
    // millimetre.
    TDesenhista(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                const TVornParametrosVisualizacao& AP)
        : fJob(AJob), fTrecho(ATrecho), fP(AP), fE(*ATrecho.Estado),
          fTela(Arredondar(AP.LarguraMm * PontosPorMm(AP.DPI)),
                Arredondar(AP.AlturaMm * PontosPorMm(AP.DPI))) {}

    TVornEtiquetaVisualizada Executar() {
        TLinhas linhas(fJob, fTrecho.Inicio, fTrecho.Fim);
        TLinha l;
        bool fechou = false;
        while (linhas.Proxima(l)) {
            const std::string_view t = l.Texto;
            // Proxima never returns an empty Texto, so t[0] is always in range.
            if (t[0] == STX) {
                if (AplicarSistema(l, fE, fJob) || SistemaSemEfeito(t.substr(1))) continue;
                fTela.NaoVisualizado("<STX>" + TrechoLegivel(t.substr(1), 3));
                continue;
            }
            // A record begins with its rotation digit and needs 15 characters for its fixed
            // header; a shorter line starting with a digit is reported below.
            if (t[0] >= '1' && t[0] <= '4' && t.size() >= 15) {
                Registro(l);
                continue;
            }
            switch (t[0]) {
            case 'E':
                fechou = true;
                break;
            case 'Q':
                // The copy count never goes below 1.
                fTela.SetCopias(std::max(1, Inteiro(t.substr(1), 1)));
                break;
            case 'A':
                // A5: inverse fields; A1 (exclusive or), A2 and A3 ink normally.
                fReverso = t.substr(1) == "5";
                break;
            case 'm':
                fE.PolegadasPpla = false;
                break;
            case 'n':
                fE.PolegadasPpla = true;
                break;
            case 'D':
            case 'H':
            case 'P':
            case 'S':
            case 'z':
                break;
            default:
                fTela.NaoVisualizado(TrechoLegivel(t, 4));
            }
            // Leaving at E means nothing after it in the segment is drawn.
            if (fechou) break;
        }
        if (!fechou) fTela.Aviso("formato sem E: a impressora não imprime a etiqueta");
        return fTela.Resultado();
    }

private:
    // A length in the job's unit -> dots.
    double Pontos(int v) const {
        // Example at 203 dots per inch: 150 hundredths of an inch give 150 / 100 x 203 = 304.5
        // dots.
        return fE.PolegadasPpla ? v / 100.0 * fP.DPI : v / 10.0 * PontosPorMm(fP.DPI);
    }
    double X(int coluna) const { return Pontos(coluna); }
    // Rows count from the bottom edge.
    double Y(int linha) const { return fTela.Altura() - Pontos(linha); }

    // Indexes: 0 rotation, 1 type, 2 and 3 the width and height multipliers, 4 to 6 the size, 7 to
    // 10 the row, 11 to 14 the column, data from 15. QR codes (type W) use another layout, so they
    // leave before these are read.
    void Registro(const TLinha& l) {
        const std::string_view t = l.Texto;
        const int rot = t[0] - '0';
        const char b = t[1];
        if (b == 'W') {
            QR(l);
            return;
        }
        const int c = Multiplicador(t[2]), d = Multiplicador(t[3]);
        const int eee = Inteiro(t.substr(4, 3), 0);
        const int linha = Inteiro(t.substr(7, 4), 0), coluna = Inteiro(t.substr(11, 4), 0);
        const std::string_view dados = t.substr(15);
        if (b >= '0' && b <= '9') {
            Texto(l, rot, b, c, d, eee, linha, coluna, dados);
        } else if (b == 'X' || b == 'x') {
            Caixa(l, linha, coluna, dados);
        } else if (b == 'Y' || b == 'y') {
            // For images the two multiplier characters form one two-digit magnification, at least
            // 1: "02" gives 2, "00" gives 1.
            Imagem(l, std::max(1, (t[2] - '0') * 10 + (t[3] - '0')), linha, coluna, dados);
        } else if ((b >= 'A' && b <= 'T') || (b >= 'a' && b <= 't')) {
            Barras(l, rot, b, c, d, eee, linha, coluna, dados);
        } else {
            fTela.NaoVisualizado(std::string(t.substr(0, 2)));
        }
    }

    void Texto(const TLinha& l, int rot, char fonte, int mh, int mv, int eee, int linha, int coluna,
               std::string_view dados) {
        TVornFonteCelula f;
        const double escala = fP.DPI / 203.0;
        if (fonte == '9') {
            // The scalable font: the 3-digit size is in points.
            const double h = std::max(eee, 4) / 72.0 * fP.DPI;
            f.Escalavel = true;
            f.Altura = h;
            f.Largura = h;
            f.Base = 0.8 * h;
            f.Maiuscula = 0.72 * h;
        } else {
            // fonte is '0' to '8' here: Registro sends only digits and '9' is taken above.
            // Example: font 2 at height multiplier 2 on 300 dots per inch is 18 x 2 x 300 / 203,
            // about 53.2 dots high.
            const TFontePpla& k = kFontes[fonte - '0'];
            f.Altura = k.Altura * mv * escala;
            f.Base = f.Altura;
            f.Maiuscula = (k.SoMaiusculas ? k.Altura : 0.75 * k.Altura) * mv * escala;
            f.Base = k.SoMaiusculas ? f.Altura : 0.78 * f.Altura;
            f.Largura = k.Largura * mh * escala;
            f.Avanco = (k.Largura + k.Espaco) * mh * escala;
            f.SoMaiusculas = k.SoMaiusculas;
        }
        const std::string texto = TextoDaPagina(dados, fE.PaginaPpla);
        double largura = 0;
        QPainterPath local = CaminhoTexto(QString::fromStdString(texto), f, &largura);
        // Moves the cell up by its height so its bottom edge lies on y = 0, the corner Ancorar
        // puts on the record's row and column.
        local.translate(0, -f.Altura);
        if (fReverso) {
            // Inverse: the field's cell turns black and the characters stay white.
            QPainterPath fundo;
            fundo.addRect(QRectF(0, -f.Altura, largura, f.Altura));
            // The cell minus the glyphs: the glyphs become holes in a filled rectangle as wide as
            // the text.
            local = fundo.subtracted(local);
        }
        fTela.Pintar(Ancorar(local, rot, X(coluna), Y(linha)), false, elTexto, texto, {},
                     std::string(l.Texto.substr(0, 2)), l.Posicao, "texto \"" + texto + "\"");
    }

    void Barras(const TLinha& l, int rot, char tipo, int larga, int fina, int eee, int linha, int coluna,
                std::string_view dadosVista) {
        const bool legivel = tipo >= 'A' && tipo <= 'T';
        const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(tipo)));
        const std::string dados(dadosVista);
        TVornSimbolo s;
        switch (t) {
        case 'F':
        case 'G':
        case 'B':
            s = Codificar(t == 'F' ? tsEan13 : t == 'G' ? tsEan8 : tsUpcA, dados);
            // For EAN and UPC the encoder's digits can differ from the record's data; the warning
            // then shows both.
            if (s.Erro.empty() && s.Dados != dados)
                fTela.Aviso("código de barras " + s.Simbologia + " \"" + dados + "\" impresso como " +
                            s.Dados);
            break;
        case 'A':
            s = Codificar(tsCode39, dados);
            break;
        case 'D':
            s = Codificar(tsInterleaved25, dados);
            break;
        case 'E':
            s = Codificar(tsCode128, dados);
            break;
        case 'O':
            s = Codificar(tsCode93, dados);
            break;
        case 'I':
            s = Codificar(tsCodabar, dados);
            break;
        case 'K':
            s = Codificar(tsMsi, dados, 1);
            break;
        default:
            fTela.NaoVisualizado(std::string(l.Texto.substr(0, 2)));
            return;
        }
        (void)larga;
        if (!s.Erro.empty()) {
            fTela.Aviso(s.Erro + " (" + std::string(l.Texto.substr(0, 2)) + "): não visualizado");
            return;
        }
        // Here the 3-digit field is the bar height in the job's unit, at least 1 dot, and the
        // height multiplier is the module width in dots. Example: 050 in hundredths of an inch at
        // 203 dots per inch gives 101.5-dot bars.
        const double altura = std::max(1.0, Pontos(eee));
        const double modulo = std::max(1, fina);
        QPainterPath local = CaminhoBarras(s, modulo, altura, legivel, false);
        // The bars stand on the record's row; the digits' line hangs below it.
        local.translate(0, -altura);
        fTela.Pintar(Ancorar(local, rot, X(coluna), Y(linha)), false, elBarras, s.Dados, s.Simbologia,
                     std::string(l.Texto.substr(0, 2)), l.Posicao, "código de barras " + s.Dados);
    }

    void QR(const TLinha& l) {
        // <rot>W1D<m><m>000<row><column><model>,<level>A,<data>
        const std::string_view t = l.Texto;
        // Indexes: 4 the magnification, 9 to 12 the row, 13 to 16 the column, then from 17 the
        // model, level and data.
        if (t.size() < 17 || t.substr(1, 3) != "W1D") {
            fTela.NaoVisualizado(std::string(t.substr(0, 4)));
            return;
        }
        const int mag = Multiplicador(t[4]);
        const int linha = Inteiro(t.substr(9, 4), 0), coluna = Inteiro(t.substr(13, 4), 0);
        std::string_view resto = t.substr(17);
        int nivel = 2;
        const size_t v1 = resto.find(',');
        // The level letter follows the first comma, the data the second: "2,HA,ABC" gives level 4
        // and data "ABC". With no comma the whole rest is data at level 2; with only one comma the
        // data is empty.
        if (v1 != std::string_view::npos && v1 + 2 < resto.size()) {
            const char ec = resto[v1 + 1];
            nivel = ec == 'L' ? 1 : ec == 'Q' ? 3 : ec == 'H' ? 4 : 2;
            const size_t v2 = resto.find(',', v1 + 1);
            resto = v2 == std::string_view::npos ? std::string_view() : resto.substr(v2 + 1);
        }
        const TVornSimbolo s = Codificar(tsQRCode, std::string(resto), nivel);
        if (!s.Erro.empty()) {
            fTela.Aviso(s.Erro + " (W1D): não visualizado");
            return;
        }
        QPainterPath local = CaminhoMatriz(s, mag);
        // Moves the symbol up by its row count times the magnification, so its bottom sits on the
        // record's row.
        local.translate(0, -static_cast<double>(s.Matriz.size()) * mag);
        fTela.Pintar(local.translated(X(coluna), Y(linha)), false, elQRCode, s.Dados, s.Simbologia, "W1D",
                     l.Posicao, "QR Code");
    }

    void Caixa(const TLinha& l, int linha, int coluna, std::string_view d) {
        // Lwwwhhh: a line; Bwwwhhhtttsss: a box with its top and bottom, and its sides, as thick as
        // ttt and sss. Sizes are in the job's unit.
        if (d.empty() || (d[0] != 'L' && d[0] != 'l' && d[0] != 'B' && d[0] != 'b') || d.size() < 7) {
            fTela.NaoVisualizado(std::string(l.Texto.substr(0, 2)) + std::string(d.substr(0, 1)));
            return;
        }
        const double w = std::max(1.0, Pontos(Inteiro(d.substr(1, 3), 0)));
        const double h = std::max(1.0, Pontos(Inteiro(d.substr(4, 3), 0)));
        // The row is the bottom edge, so the rectangle's top lies its height above it.
        const double x = X(coluna), y = Y(linha) - h;
        QPainterPath c;
        c.setFillRule(Qt::OddEvenFill);
        c.addRect(QRectF(x, y, w, h));
        // A "B" line under 13 characters stays solid. Example in hundredths of an inch at 203 dots
        // per inch: "B100050002002" is 203 x 101.5 dots with 4.06-dot walls, the odd-even fill
        // making the inner rectangle a hole.
        if ((d[0] == 'B' || d[0] == 'b') && d.size() >= 13) {
            const double tv = std::max(1.0, Pontos(Inteiro(d.substr(7, 3), 0)));
            const double th = std::max(1.0, Pontos(Inteiro(d.substr(10, 3), 0)));
            if (2 * th < w && 2 * tv < h) c.addRect(QRectF(x + th, y + tv, w - 2 * th, h - 2 * tv));
        }
        fTela.Pintar(c, false, elCaixa, {}, {}, std::string(l.Texto.substr(0, 2)), l.Posicao,
                     d[0] == 'L' || d[0] == 'l' ? "linha" : "caixa");
    }

    // The image is decoded again from the job's bytes on each recall. Its bottom sits on the row:
    // a 40-row image at magnification 2 starts 80 dots above it.
    void Imagem(const TLinha& l, int mag, int linha, int coluna, std::string_view nomeVista) {
        const std::string nome = Maiusculas(nomeVista);
        const auto it = fE.Graficos.find(nome);
        if (it == fE.Graficos.end()) {
            fTela.Aviso("imagem " + nome + " não carregada na impressora: não visualizada");
            return;
        }
        std::string erro;
        const std::string_view bytes = std::string_view(fJob).substr(it->second.Inicio, it->second.Tamanho);
        const QImage img = it->second.Formato == TVornGraficoArmazenado::fgPcx
                               ? DecodificarPcx(bytes, erro)
                               : DecodificarLinhasPpla(bytes, erro);
        if (img.isNull()) {
            fTela.Aviso(erro + " (imagem " + nome + "): não visualizada");
            return;
        }
        const int x = Arredondar(X(coluna));
        const int y = Arredondar(Y(linha)) - img.height() * mag;
        fTela.PintarImagem(img, x, y, mag, mag, false, nome, "1Y", l.Posicao);
    }

    const std::string& fJob;
    const TVornTrechoEtiqueta& fTrecho;
    const TVornParametrosVisualizacao& fP;
    TVornEstadoImpressora fE;
    TVornTela fTela;
    bool fReverso = false;
};

} // namespace

// Splits the job into labels from STX L to the line after E, following the state that system
// commands build up before and inside them. Labels with no change between them share one snapshot;
// a change drops the pointer so the next STX L copies the state anew, while segments already made
// keep theirs.
TVornDivisao DividirPpla(const std::string& AJob) {
    TVornDivisao d;
    TVornEstadoImpressora atual;
    std::shared_ptr<const TVornEstadoImpressora> instantaneo;
    TLinhas linhas(AJob, 0, AJob.size());
    TLinha l;
    bool dentro = false;
    TVornTrechoEtiqueta trecho;
    while (linhas.Proxima(l)) {
        const std::string_view t = l.Texto;
        if (dentro) {
            // Only a line that is exactly "E" closes the label, and the segment ends just after
            // it.
            if (t == "E") {
                trecho.Fim = linhas.Posicao();
                d.Trechos.push_back(trecho);
                dentro = false;
            } else if (t == "m" || t == "n") {
                atual.PolegadasPpla = t == "n";
                instantaneo.reset();
            } else if (t[0] == STX && AplicarSistema(l, atual, AJob)) {
                instantaneo.reset();
            }
            continue;
        }
        if (t.size() >= 2 && t[0] == STX && (t[1] == 'L' || t[1] == 'l')) {
            if (!instantaneo) instantaneo = std::make_shared<const TVornEstadoImpressora>(atual);
            trecho = TVornTrechoEtiqueta();
            trecho.Inicio = l.Posicao;
            trecho.Estado = instantaneo;
            dentro = true;
            continue;
        }
        if (t[0] == STX) {
            if (AplicarSistema(l, atual, AJob)) {
                instantaneo.reset();
                continue;
            }
            if (SistemaSemEfeito(t.substr(1))) continue;
            // Outside a label, anything that is neither a handled nor a no-effect system command
            // gets a warning, plain lines included.
            d.Avisos.push_back("não visualizado fora de etiqueta: <STX>" + TrechoLegivel(t.substr(1), 3));
            continue;
        }
        d.Avisos.push_back("não visualizado fora de etiqueta: " + TrechoLegivel(t, 10));
    }
    // A label left open runs to the end of the job; drawing it warns that it has no E.
    if (dentro) {
        trecho.Fim = AJob.size();
        d.Trechos.push_back(trecho);
    }
    return d;
}

// The segment must come from DividirPpla on this same job, since its offsets and the stored
// images' offsets index into AJob.
TVornEtiquetaVisualizada DesenharPpla(const std::string& AJob, const TVornTrechoEtiqueta& ATrecho,
                                      const TVornParametrosVisualizacao& AParametros) {
    TDesenhista d(AJob, ATrecho, AParametros);
    return d.Executar();
}
