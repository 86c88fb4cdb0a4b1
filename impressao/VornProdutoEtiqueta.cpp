/*
 * Turns a product found in the store into a label-list row, and rounds a sale price through its
 * printed text so that the stored price equals the price the label shows.
 */
#include "impressao/VornProdutoEtiqueta.h"

#include "impressao/VornFormato.h"
#include "impressao/VornImpressaoGondola.h"
#include "impressao/VornTexto.h"

double PrecoDoProduto(double Punit) {
    return StrToPreco(TextoPreco(Punit));
}

TVornRegistroEtiqueta RegistroEtiqueta(const TVornProduto& Produto, double Preco, int Quantidade) {
    TVornRegistroEtiqueta r;
    r.PRECO = Preco;
    r.QTIMPRESSAO = Quantidade;
    r.REFERENCIA = Produto.Referencia;
    r.BARRAS = Produto.Ean13;
    r.DESCRICAO = RetiraAcentuacao(Produto.Descricao).left(40);
    r.CODPROD = Produto.CodProd;
    return r;
}
