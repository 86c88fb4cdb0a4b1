#pragma once
// How a product found in the store becomes a row of the label list: the rules the main window applies
// when it adds the current product, shared with the command-line runs so that both print the same
// label for the same product.

#include "impressao/VornRegistroEtiqueta.h"
#include "store/VornBancoDados.h"

#include <QString>

// Labels per request when the recorded label requests are imported: one per request, whatever
// quantity it asks for (the gondola label is the only layout).
inline constexpr int kEtiquetasPorSolicitacao = 1;

// The price a product is printed with when nobody typed another: its sale price as the price field
// shows it after the search ("##,##0.00"), that is to the cent.
double PrecoDoProduto(double Punit);

// The row: the product's reference, bar code and code; its description without accents and symbols,
// cut to 40 characters; the price and the number of labels given.
TVornRegistroEtiqueta RegistroEtiqueta(const TVornProduto& Produto, double Preco, int Quantidade);
