#pragma once
// A label list of two rows (three labels of the first product, one of the second) and the jobs its
// print run must send, written out from the languages' own commands (millimetres at 203 dpi: 1 mm is
// 7.99 dots, rounded half to even; PPLA counts tenths of a millimetre), not produced by the writers.
// The jobs are those of the settings tab's defaults: left margin 5 mm, code page 850, memory
// clearing, temperature 10, and an advance of 600. Both prices are wider than the price box (its
// border's inner edge at dot 735, the price from dot 440) in the layout's price font, so they print
// narrower: ZPL II and ESC/Label in font F, 16 dots a character per width multiple of 13 (1.234,50 at
// two multiples, 1.000.000,00 at one); PPLA at the width multiplier 2 and 1 of font 3, 16 dots a
// character.

#include "impressao/VornRegistroEtiqueta.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace JobsGondola {

inline const std::string STX = "\x02";

inline TVornRegistroEtiqueta Linha(const char* Barras, const char* Descricao, double Preco,
                                   std::optional<int> Qt, int CodProd) {
    TVornRegistroEtiqueta r;
    r.BARRAS = QString::fromUtf8(Barras);
    r.DESCRICAO = QString::fromUtf8(Descricao);
    r.REFERENCIA = QStringLiteral("REF%1").arg(CodProd);
    r.PRECO = Preco;
    r.QTIMPRESSAO = Qt;
    r.CODPROD = CodProd;
    return r;
}

// Two products, three labels of the first and one of the second.
inline const TVornListaEtiquetas kLista = {
    Linha("7891234567895", "ARROZ TIPO 1 5KG", 1234.5, 3, 10),
    Linha("7896005800010", "GELADEIRA FROST FREE 400L", 1000000, 1, 20)};

inline std::string Linhas(const std::vector<std::string>& l, const std::string& Quebra) {
    std::string s;
    for (const std::string& x : l)
        s += x + Quebra;
    return s;
}

// The jobs of kLista with a left margin of 5 mm, code page 850 and an advance of 600.
inline std::string JobZplII() {
    const std::string abertura = Linhas({"^XA", "^MMT", "^MCY", "~SD10", "^PON", "^CI13"}, "\r\n");
    const auto etiqueta = [&](const std::string& descricao, const std::string& barras,
                              const std::string& fonte, const std::string& preco) {
        return abertura + Linhas({"^FO64,24^GB719,40,40,B,4^FS^FS",                   // band 90 x 5 at 3+5, 3
                                  "^FO64,64^ASN,10,10^FD" + descricao + "^FS",        // at 3+5, 8
                                  "^FO80,104^BY2,,10^BEN,80,Y,N^FD" + barras + "^FS", // at 5+5, 13
                                  "^FO296,104^GB448,136,8,B,0^FS^FS",           // box 56 x 17 at 32+5, 13
                                  "^FO320,144^AGN,80,40^FDR$^FS",               // at 35+5, 18
                                  "^FO440,120" + fonte + "^FD" + preco + "^FS", // at 50+5, 15
                                  "^PQ1", "^XZ", "^PH"},                        // one copy, printed
                                 "\r\n");
    };
    const std::string arroz = etiqueta("ARROZ TIPO 1 5KG", "7891234567895", "^AFN,100,26", "1.234,50");
    return arroz + arroz + arroz +
           etiqueta("GELADEIRA FROST FREE 400L", "7896005800010", "^AFN,100,13", "1.000.000,00") + "^MCY\r\n";
}

inline std::string JobEscLabel() {
    const std::string abertura = Linhas({"^XA", "^S(CLM,D,W", "^MMT", "^MCY", "^S(CLR,R,200", "^S(CLR,P,200",
                                         "^S(CLR,Z,200", "^PON", "^CI13"},
                                        "\r\n");
    const std::string padrao = "^F(C0,0,0,255,D,255,255,255,0,D";
    const auto etiqueta = [&](const std::string& descricao, const std::string& barras,
                              const std::string& fonte, const std::string& preco) {
        return abertura +
               Linhas({"^FO48,16^F(C0,0,255,255,D,255,255,0,200,D^GB679,56,56,B,4^FS^FS", // blue on yellow
                       "^FO64,72^ASN,7,9" + padrao + "^FD" + descricao + "^FS",
                       "^FO80,120^F(C255,0,0,255,D,255,255,255,0,D^BY2,,10^BEN,80,Y,N^FD" + barras +
                           "^FS",                                                       // red on white
                       "^FO296,104^F(C0,0,0,255,D,0,128,0,150,D^GB448,136,8,B,0^FS^FS", // black on green
                       "^FO320,144^AGN,80,40" + padrao + "^FDR$^FS",
                       "^FO440,120" + fonte + padrao + "^FD" + preco + "^FS", "^PQ1", "^XZ", "^PH"},
                      "\r\n");
    };
    const std::string arroz = etiqueta("ARROZ TIPO 1 5KG", "7891234567895", "^AFN,100,26", "1.234,50");
    return arroz + arroz + arroz +
           etiqueta("GELADEIRA FROST FREE 400L", "7896005800010", "^AFN,100,13", "1.000.000,00") + "^MCY\r\n";
}

inline const std::string kAberturaPpla =
    Linhas({STX + "L", STX + "V0", STX + "m", STX + "Q", "H10", "D11", STX + "KI<2"}, "\r");

inline std::string JobPpla() {
    // Boxes take their size and thickness in PPLA units as given (56 x 13, 1 and 1), unconverted.
    const auto etiqueta = [&](const std::string& descricao, const std::string& barras,
                              const std::string& fonte, const std::string& preco) {
        return kAberturaPpla + Linhas({"122100000800080" + descricao,  // font 2, 2 x 1, at row 8, column 3+5
                                       "1F2210001300100" + barras,     // EAN-13, bars 2 and 2, height 10 mm
                                       "1X1100001000370B056013001001", // box at row 10, column 32+5
                                       "133200001600400R$",            // font 3, 3 x 2
                                       fonte + "00001200550" + preco,  // font 3, 2 or 1 x 4
                                       "Q0001", "E", STX + "f820"},    // one copy, advance 220 + 600
                                      "\r");
    };
    const std::string arroz = etiqueta("ARROZ TIPO 1 5KG", "7891234567895", "1324", "1.234,50");
    return arroz + arroz + arroz +
           etiqueta("GELADEIRA FROST FREE 400L", "7896005800010", "1314", "1.000.000,00") + STX + "Q\r";
}

} // namespace JobsGondola
