#pragma once
// One row of the label list: a product and the number of labels to print for it. The main window's
// list and the print run's per-label table hold rows of this shape.

#include <QString>

#include <optional>
#include <vector>

struct TVornRegistroEtiqueta {
    QString BARRAS;                 // the product's bar code as stored; may be empty (at most 50)
    QString DESCRICAO;              // accent-free description (at most 80; 40 as the window fills it)
    QString REFERENCIA;             // the product's reference (at most 20)
    std::optional<int> EMBALAGEM;   // package size: nothing fills it, it is copied along empty
    double PRECO = 0;               // the price to print
    std::optional<int> QTIMPRESSAO; // labels to print for the row; empty in the per-label table
    int CODPROD = 0;                // the product's internal code
};

using TVornListaEtiquetas = std::vector<TVornRegistroEtiqueta>;
