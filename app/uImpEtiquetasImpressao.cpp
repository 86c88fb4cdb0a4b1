// The print run of the "       Imprimir" button.

#include "app/uImpEtiquetas.h"

#include "impressao/VornImpressaoGondola.h"

// The settings tab's values go into the component, which is activated; the label list becomes one
// row per label (Etiquetas) and every label is composed with the gondola layout ("GÔNDOLA 1 COLUNA",
// the only entry of "MODELO ETIQUETA") and sent in one job. A failure of the component or the device
// ends the run and reaches the default error report with its own message; the component then stays
// active until the next run deactivates it.
void TfrmImpEtiquetas::btnImprimirClick() {
    AtivarVornETQ();
    // The run reads the list from its first row to its last, where the current row stays.
    SetLinhaAtual(ClientDataSet1().Count() - 1);
    ImprimirGondolas(VornETQ(), ClientDataSet1().Registros(), Avanco(), Etiquetas());
}
