// The print run of the "       Imprimir" button.

#include "app/uImpEtiquetas.h"

#include "app/VornMensagens.h"
#include "impressao/VornAvisosGondola.h"
#include "impressao/VornFormato.h"
#include "impressao/VornImpressaoGondola.h"

// The settings tab's values go into the component, which is activated; the label list becomes one
// row per label (Etiquetas) and every label is composed with the gondola layout ("GÔNDOLA 1 COLUNA",
// the only entry of "MODELO ETIQUETA") and sent in one job. A failure of the component or the device
// ends the run and reaches the default error report with its own message; the component then stays
// active until the next run deactivates it.
void TfrmImpEtiquetas::btnImprimirClick() {
    // A printer prints its own check digit for a wrong one: the label would scan as another product.
    if (const int64_t Invalidas = EtiquetasComBarrasInvalido(ClientDataSet1().Registros()); Invalidas > 0) {
        const QString Texto = Invalidas == 1
                                  ? QStringLiteral("1 etiqueta com código de barras inválido.")
                                  : QStringLiteral("%1 etiquetas com código de barras inválido.")
                                        .arg(FormatFloat(QStringLiteral("#,##0"), double(Invalidas)));
        if (!MensagemPergunta(Texto + QStringLiteral(" Imprimir assim mesmo?"), this, false)) return;
    }
    AtivarVornETQ();
    // The run reads the list from its first row to its last, where the current row stays.
    SetLinhaAtual(ClientDataSet1().Count() - 1);
    ImprimirGondolas(VornETQ(), ClientDataSet1().Registros(), Avanco(), Etiquetas());
}
