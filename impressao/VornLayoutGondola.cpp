/*
 * Holds the three gondola layout tables as constant data and draws one label from them.
 * VarianteGondola maps the component's printer language to a variant, LayoutGondola returns that
 * variant's table, and DesenharLayoutGondola walks the elements in a fixed order. Each element
 * goes through a Desenhar overload that first applies the element's colour setting and then makes
 * the component's drawing call with the table's arguments. The colours live in the component: an
 * element with acManter draws in whatever colours the previous element left, so the drawing order
 * is part of each layout.
 */
#include "impressao/VornLayoutGondola.h"

namespace {

// Colour numbers: red in bits 0-7, green in 8-15, blue in 16-23.
constexpr uint32_t kAzul = 0xFF0000;
// Read with the bit layout above: 0x0000FF is 255 in the red bits, so red. 0x00FFFF has red and
// green full, which gives yellow. 0x008000 is green at 128.
constexpr uint32_t kVermelho = 0x0000FF;
constexpr uint32_t kAmarelo = 0x00FFFF;
constexpr uint32_t kVerde = 0x008000;
constexpr uint32_t kBranco = 0xFFFFFF;
constexpr uint32_t kPreto = 0x000000;

// Keeps the current colours. Its colour and opacity fields are zero because AjustarCor reads them
// only for acDefinir.
constexpr TVornCorLayout kCorMantida{
    .Ajuste = acManter, .FrenteCor = 0, .FrenteOpacidade = 0, .FundoCor = 0, .FundoOpacidade = 0};
// Asks the component for its default colours; the zero fields are ignored here too.
constexpr TVornCorLayout kCorPadrao{
    .Ajuste = acPadrao, .FrenteCor = 0, .FrenteOpacidade = 0, .FundoCor = 0, .FundoOpacidade = 0};

// Builds an acDefinir setting. It is constexpr so the static tables can call it; for example,
// Cor(kAzul, 255, kAmarelo, 200) gives kLayoutE's blue-on-yellow band.
constexpr TVornCorLayout Cor(uint32_t Frente, uint8_t FrenteOpacidade, uint32_t Fundo,
                             uint8_t FundoOpacidade) {
    return {.Ajuste = acDefinir,
            .FrenteCor = Frente,
            .FrenteOpacidade = FrenteOpacidade,
            .FundoCor = Fundo,
            .FundoOpacidade = FundoOpacidade};
}

// ZPL II: a band across the top, the description, the bar code and the price box.
const TVornLayoutGondola kLayoutZ{
    .Faixa = TVornCaixaLayout{.Cor = kCorMantida,
                              .Vertical = 3,
                              .Horizontal = 3,
                              .Largura = 90,
                              .Altura = 5,
                              .EspessuraVertical = 5,
                              .EspessuraHorizontal = 0,
                              .Canto = 4},
    .Descricao = {.Cor = kCorMantida,
                  .Orientacao = orNormal,
                  .Fonte = "S",
                  .MultiplicadorH = 10,
                  .MultiplicadorV = 10,
                  .Vertical = 8,
                  .Horizontal = 3},
    .Barras = {.Cor = kCorMantida,
               .Orientacao = orNormal,
               .Tipo = barEAN13,
               .LarguraBarraLarga = 2,
               .LarguraBarraFina = 2,
               .Vertical = 13,
               .Horizontal = 5,
               .Altura = 10,
               .ExibeCodigo = becSIM},
    .CaixaPreco = {.Cor = kCorMantida,
                   .Vertical = 13,
                   .Horizontal = 32,
                   .Largura = 56,
                   .Altura = 17,
                   .EspessuraVertical = 1,
                   .EspessuraHorizontal = 1,
                   .Canto = 0},
    .Moeda = {.Cor = kCorMantida,
              .Orientacao = orNormal,
              .Fonte = "G",
              .MultiplicadorH = 40,
              .MultiplicadorV = 80,
              .Vertical = 18,
              .Horizontal = 35},
    .Preco = {.Cor = kCorMantida,
              .Orientacao = orNormal,
              .Fonte = "G",
              .MultiplicadorH = 55,
              .MultiplicadorV = 100,
              .Vertical = 15,
              .Horizontal = 50},
};

// ESC/Label: the ZPL II layout in colour, blue on yellow for the band, red on white for the bar code,
// black on green for the price box; the texts in the default colours.
const TVornLayoutGondola kLayoutE{
    .Faixa = TVornCaixaLayout{.Cor = Cor(kAzul, 255, kAmarelo, 200),
                              .Vertical = 2,
                              .Horizontal = 1,
                              .Largura = 85,
                              .Altura = 7,
                              .EspessuraVertical = 7,
                              .EspessuraHorizontal = 0,
                              .Canto = 4},
    .Descricao = {.Cor = kCorPadrao,
                  .Orientacao = orNormal,
                  .Fonte = "S",
                  .MultiplicadorH = 9,
                  .MultiplicadorV = 7,
                  .Vertical = 9,
                  .Horizontal = 3},
    .Barras = {.Cor = Cor(kVermelho, 255, kBranco, 0),
               .Orientacao = orNormal,
               .Tipo = barEAN13,
               .LarguraBarraLarga = 2,
               .LarguraBarraFina = 2,
               .Vertical = 15,
               .Horizontal = 5,
               .Altura = 10,
               .ExibeCodigo = becSIM},
    .CaixaPreco = {.Cor = Cor(kPreto, 255, kVerde, 150),
                   .Vertical = 13,
                   .Horizontal = 32,
                   .Largura = 56,
                   .Altura = 17,
                   .EspessuraVertical = 1,
                   .EspessuraHorizontal = 1,
                   .Canto = 0},
    .Moeda = {.Cor = kCorPadrao,
              .Orientacao = orNormal,
              .Fonte = "G",
              .MultiplicadorH = 40,
              .MultiplicadorV = 80,
              .Vertical = 18,
              .Horizontal = 35},
    .Preco = {.Cor = kCorMantida,
              .Orientacao = orNormal,
              .Fonte = "G",
              .MultiplicadorH = 55,
              .MultiplicadorV = 100,
              .Vertical = 15,
              .Horizontal = 50},
};

// Every other language: numbered fonts, no band.
const TVornLayoutGondola kLayoutG{
    .Faixa = std::nullopt,
    .Descricao = {.Cor = Cor(kAzul, 0, kPreto, 0),
                  .Orientacao = orNormal,
                  .Fonte = "2",
                  .MultiplicadorH = 2,
                  .MultiplicadorV = 1,
                  .Vertical = 8,
                  .Horizontal = 3},
    .Barras = {.Cor = kCorMantida,
               .Orientacao = orNormal,
               .Tipo = barEAN13,
               .LarguraBarraLarga = 2,
               .LarguraBarraFina = 2,
               .Vertical = 13,
               .Horizontal = 5,
               .Altura = 10,
               .ExibeCodigo = becSIM},
    .CaixaPreco = {.Cor = kCorMantida,
                   .Vertical = 10,
                   .Horizontal = 32,
                   .Largura = 56,
                   .Altura = 13,
                   .EspessuraVertical = 1,
                   .EspessuraHorizontal = 1,
                   .Canto = 0},
    .Moeda = {.Cor = kCorMantida,
              .Orientacao = orNormal,
              .Fonte = "3",
              .MultiplicadorH = 3,
              .MultiplicadorV = 2,
              .Vertical = 16,
              .Horizontal = 35},
    .Preco = {.Cor = kCorMantida,
              .Orientacao = orNormal,
              .Fonte = "3",
              .MultiplicadorH = 4,
              .MultiplicadorV = 4,
              .Vertical = 12,
              .Horizontal = 50},
};

// Turns a layout colour setting into a component call. A value matching none of the three cases
// falls out of the switch, so the colours stay as they are, the same as acManter.
void AjustarCor(TVornETQ& e, const TVornCorLayout& c) {
    switch (c.Ajuste) {
    case acManter:
        break;
    case acPadrao:
        e.DefinirCorPadrao();
        break;
    case acDefinir:
        e.DefinirCor(c.FrenteCor, c.FrenteOpacidade, c.FundoCor, c.FundoOpacidade);
        break;
    }
}

// Text elements take font, multipliers and position straight from the table, so Texto must already
// be in the form the component prints.
void Desenhar(TVornETQ& e, const TVornTextoLayout& t, const std::string& Texto) {
    AjustarCor(e, t.Cor);
    e.ImprimirTexto(t.Orientacao, t.Fonte, t.MultiplicadorH, t.MultiplicadorV, t.Vertical, t.Horizontal,
                    Texto, 0, false);
}

// Boxes take position, size, line thicknesses and corner from the table unchanged.
void Desenhar(TVornETQ& e, const TVornCaixaLayout& c) {
    AjustarCor(e, c.Cor);
    e.ImprimirCaixa(c.Vertical, c.Horizontal, c.Largura, c.Altura, c.EspessuraVertical, c.EspessuraHorizontal,
                    c.Canto);
}

// Tipo comes from the caller, not from b.Tipo, so the label's own symbology replaces the table's
// barEAN13. The table's Tipo field is never read here.
void Desenhar(TVornETQ& e, const TVornBarrasLayout& b, TVornTipoCodBarra Tipo, const std::string& Texto) {
    AjustarCor(e, b.Cor);
    e.ImprimirBarras(b.Orientacao, Tipo, b.LarguraBarraLarga, b.LarguraBarraFina, b.Vertical, b.Horizontal,
                     Texto, b.Altura, b.ExibeCodigo);
}

} // namespace

// The default case covers every language other than ZPL II and ESC/Label, including a component
// with no language.
TVornVarianteGondola VarianteGondola(TVornETQModelo AModelo) {
    switch (AModelo) {
    case etqZPLII:
        return vgZ;
    case etqEscLabel:
        return vgE;
    default:
        return vgG;
    }
}

// Any value other than vgZ and vgE, including one outside the enum, gets kLayoutG.
const TVornLayoutGondola& LayoutGondola(TVornVarianteGondola AVariante) {
    switch (AVariante) {
    case vgZ:
        return kLayoutZ;
    case vgE:
        return kLayoutE;
    default:
        return kLayoutG;
    }
}

// The call order here is the layout's drawing order and decides which colours each acManter
// element inherits.
void DesenharLayoutGondola(TVornETQ& VornETQ, const TVornLayoutGondola& ALayout,
                           const TVornEtiquetaGondola& Etiqueta) {
    // Only kLayoutZ and kLayoutE have a band, and it comes first. In kLayoutE it sets blue on
    // yellow, which is why the description after it resets to the defaults.
    if (ALayout.Faixa) Desenhar(VornETQ, *ALayout.Faixa);
    // Store data is printed as its characters, whatever they are (a description may begin with a
    // double quote, which a language could take as a text of its own).
    Desenhar(VornETQ, ALayout.Descricao, VornETQ.TextoLiteral(Etiqueta.Textos.Descricao));
    // The bar code's text goes through TextoLiteral like the description, since it is store data
    // too.
    Desenhar(VornETQ, ALayout.Barras, Etiqueta.TipoBarras, VornETQ.TextoLiteral(Etiqueta.Textos.Barras));
    // In kLayoutE the price box sets black on green. The "R$" after it resets to the defaults, so
    // the currency text does not inherit the box's colours.
    Desenhar(VornETQ, ALayout.CaixaPreco);
    // The currency text is a fixed constant, so it is passed without TextoLiteral.
    Desenhar(VornETQ, ALayout.Moeda, kTextoMoeda);
    // The price uses the label's own element (Etiqueta.Preco), not ALayout.Preco, so a price too
    // wide for its box is drawn in the narrower width composed for it. Its text is the formatted
    // number and is passed without TextoLiteral.
    Desenhar(VornETQ, Etiqueta.Preco, Etiqueta.Textos.Preco);
}
