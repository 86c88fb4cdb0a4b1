#pragma once
// The gondola layout "GÔNDOLA 1 COLUNA" as data: one table per variant, each element with its
// drawing call's arguments under their names. The print run draws a label from its table; the price
// fit and the label warnings measure the same tables, so what is checked is what is printed.
//
// Coordinates and sizes are millimetres, as the component receives them (its MargemEsquerda is added
// to every horizontal position when it draws); font multipliers are the language's own values.

#include "engine/VornETQ.h"

#include <cstdint>
#include <optional>
#include <string>

// The layout variant follows the printer language the component reports after activation.
enum TVornVarianteGondola : uint8_t {
    vgZ, // ZPL II
    vgE, // ESC/Label, in colour
    vgG, // every other language, and no language at all
};
TVornVarianteGondola VarianteGondola(TVornETQModelo AModelo);

// The colours an element sets before it is drawn: none (the current ones hold), the defaults, or
// these.
enum TVornAjusteCor : uint8_t { acManter, acPadrao, acDefinir };
struct TVornCorLayout {
    TVornAjusteCor Ajuste = acManter;
    uint32_t FrenteCor = 0; // red in bits 0-7, green in 8-15, blue in 16-23
    uint8_t FrenteOpacidade = 0;
    uint32_t FundoCor = 0;
    uint8_t FundoOpacidade = 0;
};

struct TVornTextoLayout {
    TVornCorLayout Cor;
    TVornETQOrientacao Orientacao = orNormal;
    std::string Fonte; // the language's font letter or digit
    int32_t MultiplicadorH = 0;
    int32_t MultiplicadorV = 0;
    int32_t Vertical = 0;
    int32_t Horizontal = 0;
};

struct TVornBarrasLayout {
    TVornCorLayout Cor;
    TVornETQOrientacao Orientacao = orNormal;
    TVornTipoCodBarra Tipo = barEAN13;
    int32_t LarguraBarraLarga = 0;
    int32_t LarguraBarraFina = 0;
    int32_t Vertical = 0;
    int32_t Horizontal = 0;
    int32_t Altura = 0;
    TVornETQBarraExibeCodigo ExibeCodigo = becSIM;
};

struct TVornCaixaLayout {
    TVornCorLayout Cor;
    int32_t Vertical = 0;
    int32_t Horizontal = 0;
    int32_t Largura = 0;
    int32_t Altura = 0;
    int32_t EspessuraVertical = 0;
    int32_t EspessuraHorizontal = 0;
    int32_t Canto = 0;
};

// The elements in drawing order: band (where the variant has one), description, bar code, price box,
// "R$", price.
struct TVornLayoutGondola {
    std::optional<TVornCaixaLayout> Faixa;
    TVornTextoLayout Descricao;
    TVornBarrasLayout Barras;
    TVornCaixaLayout CaixaPreco;
    TVornTextoLayout Moeda;
    TVornTextoLayout Preco;
};

const TVornLayoutGondola& LayoutGondola(TVornVarianteGondola AVariante);

// The text of the element Moeda.
inline constexpr const char* kTextoMoeda = "R$";

// The texts of one label as the layout prints them (UTF-8).
struct TVornTextosGondola {
    std::string Descricao;
    std::string Barras;
    std::string Preco;
};

// One label as it is drawn: its texts, the price element as it fits its box, and the bar code's
// symbology (VornMedidasGondola.h composes it).
struct TVornEtiquetaGondola {
    TVornTextosGondola Textos;
    TVornTextoLayout Preco;
    TVornTipoCodBarra TipoBarras = barEAN13;
};

// Draws one label's elements from ALayout, in order, with the label's price element and bar code
// symbology in place of the table's. The label must have been opened.
void DesenharLayoutGondola(TVornETQ& VornETQ, const TVornLayoutGondola& ALayout,
                           const TVornEtiquetaGondola& Etiqueta);
