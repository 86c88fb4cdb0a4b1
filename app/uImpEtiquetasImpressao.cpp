// The print run of the "       Imprimir" button.

#include "app/uImpEtiquetas.h"

void TfrmImpEtiquetas::btnImprimirClick() {}
