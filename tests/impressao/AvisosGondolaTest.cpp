// The warnings of a gondola label: what its layout puts outside the label on each printer, and its
// bar code. Every element at its place is worked out in dots at 203 dpi with the left margin of 5 mm.

#include "impressao/VornAvisosGondola.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TVornRegistroEtiqueta Registro(const char* Barras, double Preco, const char* Descricao, int Qt = 1) {
    TVornRegistroEtiqueta r;
    r.BARRAS = QString::fromUtf8(Barras);
    r.DESCRICAO = QString::fromUtf8(Descricao);
    r.PRECO = Preco;
    r.QTIMPRESSAO = Qt;
    return r;
}

std::vector<std::string> Mensagens(const std::vector<TVornAvisoEtiqueta>& Avisos) {
    std::vector<std::string> r;
    for (const TVornAvisoEtiqueta& a : Avisos)
        r.push_back(a.Mensagem);
    return r;
}

constexpr const char* kDescricao = "GELADEIRA FROST FREE 400L"; // 25 characters

} // namespace

TEST(AvisosGondola, TheDefaultLabelSizeHoldsEveryLanguagesLayout) {
    for (const TVornETQModelo Modelo : {etqZPLII, etqEscLabel, etqPpla, etqEpl2, etqPplb})
        for (const double Preco : {0.99, 999.99, 1234567.89}) {
            SCOPED_TRACE(std::string(EnumName(Modelo)) + " " + std::to_string(Preco));
            EXPECT_TRUE(
                AvisosGondola(Registro("7891234567895", Preco, kDescricao), {Modelo, dpi203, 5}, {}).empty());
        }
}

TEST(AvisosGondola, WhatFallsOutsideTheLabelThenTheBarCode) {
    struct TCaso {
        const char* Nome;
        TVornETQModelo Modelo;
        TVornTamanhoEtiqueta Tamanho;
        TVornRegistroEtiqueta Registro;
        std::vector<std::string> Mensagens;
    };
    const TCaso Casos[] = {
        // The band ends at 98 mm, the box at 93 mm, a price of 999,99 at dot 728 (91.1 mm).
        {"ZPL II, 90 mm wide",
         etqZPLII,
         {90, 35},
         Registro("7891234567895", 999.99, kDescricao),
         {"A faixa ultrapassa a etiqueta", "A caixa do preço ultrapassa a etiqueta",
          "O preço ultrapassa a etiqueta"}},
        {"ZPL II, 95 mm wide",
         etqZPLII,
         {95, 35},
         Registro("7891234567895", 999.99, kDescricao),
         {"A faixa ultrapassa a etiqueta"}},
        // The box and the price end at 30 mm, the bar code's digits and "R$" at dot 204 (25.5 mm).
        {"ZPL II, 25 mm high",
         etqZPLII,
         {100, 25},
         Registro("7891234567895", 999.99, kDescricao),
         {"O código de barras ultrapassa a etiqueta", "A caixa do preço ultrapassa a etiqueta",
          "O R$ ultrapassa a etiqueta", "O preço ultrapassa a etiqueta"}},
        // PPLA font 2 at twice its width: 24 dots a character from dot 64, 40 characters end at 1024.
        {"PPLA, a 40-character description",
         etqPpla,
         {100, 35},
         Registro("7891234567895", 9.99, "ARROZ PARBOILIZADO TIPO 1 PACOTE 5KG XYZ"),
         {"A descrição ultrapassa a etiqueta"}},
        {"a wrong check digit",
         etqZPLII,
         {100, 35},
         Registro("7896000000012", 9.99, kDescricao),
         {"Código de barras 7896000000012 inválido: dígito verificador deveria ser 9"}},
        // EPL2: the description ends at dot 664 and a price of 9,99 too (font 3 at 4 times its width,
        // 56 dots a character); the box at 743, past the label's 679 (85 mm).
        {"EPL2, no bar code and 85 mm wide",
         etqEpl2,
         {85, 35},
         Registro("", 9.99, kDescricao),
         {"A caixa do preço ultrapassa a etiqueta", "Código de barras vazio"}},
    };
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        EXPECT_EQ(Mensagens(AvisosGondola(c.Registro, {c.Modelo, dpi203, 5}, c.Tamanho)), c.Mensagens);
    }
}

TEST(AvisosGondola, LabelsWithAnInvalidBarCodeCountEveryCopy) {
    const TVornListaEtiquetas Lista = {
        Registro("7896000000012", 1, "A", 3),
        Registro("7896000000019", 1, "B", 5),
        Registro("", 1, "C", 7),
        Registro("ABC", 1, "D", 2),
        Registro("123", 1, "E", 0),
        Registro("124", 1, "F", -4),
    };
    EXPECT_EQ(EtiquetasComBarrasInvalido(Lista), 5);
    EXPECT_EQ(EtiquetasComBarrasInvalido({}), 0);
}
