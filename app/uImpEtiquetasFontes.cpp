// The secondary windows the main window opens, and the internal bar codes.

#include "app/uImpEtiquetas.h"

void TfrmImpEtiquetas::AbrirProcProd() {}

void TfrmImpEtiquetas::AbrirProcuraNota() {}

void TfrmImpEtiquetas::AbrirSolicitacao() {}

void TfrmImpEtiquetas::AbrirEdicaoQtde() {}

void TfrmImpEtiquetas::CriarEAN() {}

void TfrmImpEtiquetas::CriarEAN_2() {}
