#include "impressao/VornFontesResidentes.h"

#include <algorithm>
#include <cmath>

namespace {

// A dot matrix font: the glyph's height and width, and the gap after each character, at 203 dpi.
struct TMatriz {
    char Fonte;
    int32_t Altura;
    int32_t Largura;
    int32_t Espaco;
};

// ZPL II letter fonts, largest first (C and D are the same matrix).
constexpr TMatriz kZpl[] = {
    {'G', 60, 40, 8}, {'F', 26, 13, 3}, {'D', 18, 10, 2}, {'C', 18, 10, 2}, {'B', 11, 7, 2}, {'A', 9, 5, 1},
};

// PPLA numbered fonts 0 to 6; 7 and 8 are OCR fonts and 9 the scalable one.
constexpr TMatriz kPpla[] = {
    {'6', 64, 32, 4}, {'5', 52, 24, 4}, {'4', 36, 18, 3}, {'3', 27, 14, 2},
    {'2', 18, 10, 2}, {'1', 13, 7, 2},  {'0', 7, 5, 1},
};

// EPL2 and PPLB fonts 1 to 5 (font 0 prints as 3): advance and height at 203 dpi and at 300 dpi
// (600 dpi printers double the 300 dpi cells).
struct TFonteEpl {
    char Fonte;
    int32_t Avanco203, Altura203, Avanco300, Altura300;
};
constexpr TFonteEpl kEpl[] = {
    {'5', 36, 48, 56, 80}, {'4', 16, 24, 28, 44}, {'3', 14, 20, 24, 36},
    {'2', 12, 16, 18, 28}, {'1', 10, 12, 14, 20},
};

bool Zpl(TVornETQModelo m) {
    return m == etqZPLII || m == etqEscLabel;
}
bool Epl(TVornETQModelo m) {
    return m == etqEpl2 || m == etqPplb;
}

int32_t Dpi(TVornETQDPI d) {
    return d == dpi300 ? 300 : d == dpi600 ? 600 : 203;
}

// A 203 dpi size at another resolution, rounded up: a text is never measured narrower than it prints.
int32_t NaResolucao(int32_t Pontos203, TVornETQDPI d) {
    return static_cast<int32_t>(std::ceil(static_cast<double>(Pontos203) * Dpi(d) / 203.0));
}

// The font's cell (advance and height) at multiplier 1.
struct TCelula {
    int32_t Avanco;
    int32_t Altura;
    int32_t Largura; // ZPL II: the matrix width the asked width is a multiple of
};

std::optional<TCelula> Celula(TVornETQModelo m, TVornETQDPI d, char f) {
    if (Zpl(m)) {
        for (const TMatriz& z : kZpl)
            if (z.Fonte == f) return TCelula{z.Largura + z.Espaco, z.Altura, z.Largura};
    } else if (Epl(m)) {
        if (f == '0') f = '3';
        for (const TFonteEpl& e : kEpl)
            if (e.Fonte == f) {
                if (d == dpi203) return TCelula{e.Avanco203, e.Altura203, 1};
                const int32_t k = d == dpi600 ? 2 : 1;
                return TCelula{e.Avanco300 * k, e.Altura300 * k, 1};
            }
    } else if (m == etqPpla) {
        for (const TMatriz& p : kPpla)
            if (p.Fonte == f)
                return TCelula{NaResolucao(p.Largura + p.Espaco, d), NaResolucao(p.Altura, d), 1};
    }
    return std::nullopt;
}

// ZPL II rounds an asked size to the nearest multiple of the matrix, at least one.
int32_t MultiploZpl(int32_t Pedido, int32_t Base) {
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(static_cast<double>(Pedido) / Base)));
}

// PPLA and EPL2 multipliers below 1 print as 1.
int32_t Multiplo(TVornETQModelo m, int32_t Pedido, int32_t Base) {
    return Zpl(m) ? MultiploZpl(Pedido, Base) : std::max<int32_t>(1, Pedido);
}

} // namespace

std::optional<TVornMedidaTexto> MedirTexto(TVornETQModelo AModelo, TVornETQDPI ADPI, const std::string& Fonte,
                                           int32_t MultiplicadorH, int32_t MultiplicadorV,
                                           size_t NumCaracteres) {
    if (Fonte.empty()) return std::nullopt;
    const std::optional<TCelula> c = Celula(AModelo, ADPI, Fonte[0]);
    if (!c) return std::nullopt;
    const int32_t mh = Multiplo(AModelo, MultiplicadorH, c->Largura);
    const int32_t mv = Multiplo(AModelo, MultiplicadorV, Zpl(AModelo) ? c->Altura : 1);
    return TVornMedidaTexto{static_cast<int32_t>(NumCaracteres) * c->Avanco * mh, c->Altura * mv};
}

std::vector<TVornLarguraFonte> LargurasMenores(TVornETQModelo AModelo, TVornETQDPI ADPI,
                                               const std::string& Fonte, int32_t MultiplicadorH) {
    std::vector<TVornLarguraFonte> r;
    if (Fonte.empty()) return r;
    const std::optional<TCelula> Original = Celula(AModelo, ADPI, Fonte[0]);
    if (!Original) return r;
    const int32_t mOriginal = Multiplo(AModelo, MultiplicadorH, Original->Largura);
    const int32_t LarguraOriginal = Original->Avanco * mOriginal;
    // The width a writer receives for m multiples of a font.
    const auto Valor = [&](const TCelula& c, int32_t m) { return Zpl(AModelo) ? m * c.Largura : m; };
    for (int32_t m = mOriginal - 1; m >= 1; --m)
        r.push_back({Fonte, Valor(*Original, m)});

    std::string Menores;
    if (Zpl(AModelo))
        for (const TMatriz& z : kZpl)
            Menores += z.Fonte;
    else if (Epl(AModelo))
        for (const TFonteEpl& e : kEpl)
            Menores += e.Fonte;
    else
        for (const TMatriz& p : kPpla)
            Menores += p.Fonte;
    for (char f : Menores) {
        const std::optional<TCelula> c = Celula(AModelo, ADPI, f);
        // Only fonts whose character is narrower than the original's; C repeats D.
        if (!c || c->Avanco >= Original->Avanco || (Zpl(AModelo) && f == 'C')) continue;
        for (int32_t m = std::max<int32_t>(1, (LarguraOriginal - 1) / c->Avanco); m >= 1; --m)
            r.push_back({std::string(1, f), Valor(*c, m)});
    }
    return r;
}
