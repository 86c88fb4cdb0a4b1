#include "impressao/VornMedidasGondola.h"

#include "impressao/VornCodigoBarras.h"
#include "impressao/VornFontesResidentes.h"
#include "impressao/VornImpressaoGondola.h"
#include "util/VornUtilMath.h"

#include <algorithm>

namespace {

// Characters of a UTF-8 text: each one reaches the printer as one byte of its code page.
size_t Caracteres(const std::string& s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

int32_t Pontos(int32_t Mm, const TVornImpressoraGondola& i) {
    return MmParaPontos(Mm, i.DPI);
}

// A horizontal position as the writers place it: the margin added in millimetres, then converted.
int32_t Coluna(int32_t Mm, const TVornImpressoraGondola& i) {
    return Pontos(Mm + i.MargemEsquerda, i);
}

TVornRetangulo Caixa(const TVornCaixaLayout& c, const TVornImpressoraGondola& i) {
    return {Coluna(c.Horizontal, i), Pontos(c.Vertical, i), Pontos(c.Largura, i), Pontos(c.Altura, i)};
}

std::optional<TVornRetangulo> Texto(const TVornTextoLayout& t, const std::string& Texto,
                                    const TVornImpressoraGondola& i) {
    const std::optional<TVornMedidaTexto> m =
        MedirTexto(i.Modelo, i.DPI, t.Fonte, t.MultiplicadorH, t.MultiplicadorV, Caracteres(Texto));
    if (!m) return std::nullopt;
    const bool Deitado = t.Orientacao == or90 || t.Orientacao == or270;
    return TVornRetangulo{Coluna(t.Horizontal, i), Pontos(t.Vertical, i), Deitado ? m->Altura : m->Largura,
                          Deitado ? m->Largura : m->Altura};
}

// Bars of the symbology, in modules, quiet zones left out.
int32_t Modulos(TVornTipoCodBarra Tipo) {
    return Tipo == barEAN8 ? 67 : 95;
}

TVornRetangulo Barras(const TVornBarrasLayout& b, TVornTipoCodBarra Tipo, const TVornImpressoraGondola& i) {
    // The printers size the line of digits after the module width: about ten modules high.
    const int32_t Modulo = std::max<int32_t>(1, b.LarguraBarraFina);
    return {Coluna(b.Horizontal, i), Pontos(b.Vertical, i), Modulos(Tipo) * Modulo,
            Pontos(b.Altura, i) + 10 * Modulo};
}

// The first dot right of the price that is no longer inside the box: its border's inner edge. The two
// ways a writer may place the box's right side (its corner converted, or its left side and width
// converted apart) differ by a dot at most; the nearer one counts.
int32_t LimiteDireitoCaixa(const TVornCaixaLayout& c, const TVornImpressoraGondola& i) {
    const int32_t Direita =
        std::min(Coluna(c.Horizontal, i) + Pontos(c.Largura, i), Coluna(c.Horizontal + c.Largura, i));
    const int32_t Borda =
        std::max<int32_t>(1, Pontos(std::max(c.EspessuraVertical, c.EspessuraHorizontal), i));
    return Direita - Borda;
}

bool Cabe(const TVornTextoLayout& t, const std::string& Preco, int32_t Limite,
          const TVornImpressoraGondola& i) {
    const std::optional<TVornRetangulo> r = Texto(t, Preco, i);
    return r && r->Direita() <= Limite;
}

} // namespace

TVornImpressoraGondola ImpressoraGondola(const TVornETQ& VornETQ) {
    return {VornETQ.Modelo(), VornETQ.DPI(), VornETQ.MargemEsquerda()};
}

int32_t MmParaPontos(double Mm, TVornETQDPI ADPI) {
    return RoundHalfEvenInt32(ConverterUnidade(etqMilimetros, Mm, etqDots, ADPI));
}

TVornTextoLayout PrecoQueCabe(const TVornLayoutGondola& ALayout, const TVornImpressoraGondola& AImpressora,
                              const std::string& Preco) {
    const TVornTextoLayout& Original = ALayout.Preco;
    const int32_t Limite = LimiteDireitoCaixa(ALayout.CaixaPreco, AImpressora);
    if (!Texto(Original, Preco, AImpressora) || Cabe(Original, Preco, Limite, AImpressora)) return Original;
    for (const TVornLarguraFonte& l :
         LargurasMenores(AImpressora.Modelo, AImpressora.DPI, Original.Fonte, Original.MultiplicadorH)) {
        TVornTextoLayout Estreito = Original;
        Estreito.Fonte = l.Fonte;
        Estreito.MultiplicadorH = l.MultiplicadorH;
        if (Cabe(Estreito, Preco, Limite, AImpressora)) return Estreito;
    }
    return Original;
}

TVornEtiquetaGondola EtiquetaGondola(const TVornLayoutGondola& ALayout,
                                     const TVornImpressoraGondola& AImpressora,
                                     const TVornRegistroEtiqueta& Registro) {
    TVornEtiquetaGondola e;
    e.Textos = {Registro.DESCRICAO.toStdString(), Registro.BARRAS.toStdString(),
                TextoPreco(Registro.PRECO).toStdString()};
    e.Preco = PrecoQueCabe(ALayout, AImpressora, e.Textos.Preco);
    const TVornVerificacaoBarras v = VerificarBarras(e.Textos.Barras);
    e.TipoBarras = v.Situacao == sbValido ? v.Tipo : ALayout.Barras.Tipo;
    return e;
}

std::vector<TVornElementoMedido> MedirGondola(const TVornLayoutGondola& ALayout,
                                              const TVornImpressoraGondola& AImpressora,
                                              const TVornEtiquetaGondola& Etiqueta) {
    std::vector<TVornElementoMedido> r;
    if (ALayout.Faixa) r.push_back({egFaixa, Caixa(*ALayout.Faixa, AImpressora)});
    if (auto t = Texto(ALayout.Descricao, Etiqueta.Textos.Descricao, AImpressora))
        r.push_back({egDescricao, *t});
    r.push_back({egBarras, Barras(ALayout.Barras, Etiqueta.TipoBarras, AImpressora)});
    r.push_back({egCaixaPreco, Caixa(ALayout.CaixaPreco, AImpressora)});
    if (auto t = Texto(ALayout.Moeda, kTextoMoeda, AImpressora)) r.push_back({egMoeda, *t});
    if (auto t = Texto(Etiqueta.Preco, Etiqueta.Textos.Preco, AImpressora)) r.push_back({egPreco, *t});
    return r;
}
