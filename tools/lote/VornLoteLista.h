#pragma once
// The list file of etiquetas-lote: CSV or TSV text with a header naming the columns. One of codprod,
// ean13 and referencia finds the product as the window's three search types do; quantidade is the
// number of labels; preco, when given, replaces the product's price. Other columns are passed over.
//
//   codprod;quantidade;preco        ean13<TAB>quantidade        referencia,quantidade
//   12;3;4,99                       7891234567895<TAB>2         MOL-01,1
//
// The separator is the header's: a tab, else ';', else ','. A field may be in double quotes (a quote
// inside doubled), so that a comma-separated file can carry a price "1.234,56". The text is UTF-8, or
// Windows-1252 when it is not valid UTF-8. Lines are counted from 1, the header being line 1.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The window's search types, in the order of its "Tipo de Procura".
enum TVornTipoProcura : uint8_t { tpCodigoInterno, tpCodigoBarras, tpReferencia };

struct TVornItemLista {
    int Linha = 0;
    TVornTipoProcura Procura = tpCodigoInterno;
    QString Chave; // the code, bar code or reference as written
    int Quantidade = 0;
    std::optional<double> Preco;
};

struct TVornErroLista {
    int Linha = 0;
    QString Mensagem; // without the line: "quantidade '2x' inválida..."
};

struct TVornLista {
    std::vector<TVornItemLista> Itens;
    std::vector<TVornErroLista> Erros; // every bad line, in order; the items of good lines are kept
};

TVornLista LerLista(const QByteArray& Conteudo);

// The column a search type reads, as the header names it.
QString NomeColuna(TVornTipoProcura Procura);

// A price as the store writes it: digits with ',' before the decimals and '.' between thousands
// ("1.234,56", "1234,5", "12"), not negative, at most nine digits before the comma. A '.' that
// separates no thousands ("12.50") is refused rather than read as twelve hundred and fifty.
std::optional<double> LerPreco(const QString& Texto);
