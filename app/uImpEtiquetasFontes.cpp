// The main window's product sources: the search windows it opens and the internal EAN-13 codes it
// gives products without a bar code.

#include "app/uImpEtiquetas.h"

#include "app/uEdicaoQtde.h"
#include "app/uProcProd.h"
#include "app/uProcuraNota.h"
#include "app/uSolicitacao.h"
#include "impressao/VornTexto.h"

// Each window is created when it opens, shown modally with the main window as owner, and destroyed
// as soon as it closes.

void TfrmImpEtiquetas::AbrirProcProd() {
    TfrmProcProd Janela(this);
    Janela.exec();
}

void TfrmImpEtiquetas::AbrirProcuraNota() {
    TfrmProcuraNota Janela(this);
    Janela.exec();
}

void TfrmImpEtiquetas::AbrirSolicitacao() {
    TfrmSolicitacao Janela(this);
    Janela.exec();
}

void TfrmImpEtiquetas::AbrirEdicaoQtde() {
    const int Linha = LinhaAtual();
    if (Linha < 0 || Linha >= ClientDataSet1().Count()) return;
    TfrmEdicaoQtde Janela(ClientDataSet1(), Linha, this);
    Janela.exec();
}

void TfrmImpEtiquetas::CriarEAN() {
    const int Linha = LinhaAtual();
    if (Linha < 0 || Linha >= ClientDataSet1().Count()) return;
    // The number is taken, the product written and the counter advanced in one transaction; the row
    // shows the code the product received, and nothing when it received none.
    const QString Codigo = Banco().GravarCodigoInterno(ClientDataSet1()[Linha].CODPROD);
    ClientDataSet1().SetBarras(Linha, Codigo);
}

void TfrmImpEtiquetas::CriarEAN_2() {
    if (!qryProduto.isActive() || !qryProduto.isValid()) return;
    if (!qryProduto.value(QStringLiteral("ean13")).toString().isEmpty()) return;
    Banco().GravarCodigoInterno(SoNumeros(qryProduto.value(QStringLiteral("codprod")).toString()));
    // The product search again, so that the product now carries its code.
    Banco().Reabrir(qryProduto);
    qryProduto.first();
}
