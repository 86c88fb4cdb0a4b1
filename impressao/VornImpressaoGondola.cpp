#include "impressao/VornImpressaoGondola.h"

#include "impressao/VornFormato.h"
#include "impressao/VornMedidasGondola.h"

#include <algorithm>
#include <string>

TVornListaEtiquetas ExpandirEtiquetas(const TVornListaEtiquetas& Lista) {
    size_t Total = 0;
    for (const TVornRegistroEtiqueta& r : Lista)
        Total += static_cast<size_t>(std::max(r.QTIMPRESSAO.value_or(0), 0));
    TVornListaEtiquetas Etiquetas;
    Etiquetas.reserve(Total);
    for (const TVornRegistroEtiqueta& r : Lista) {
        TVornRegistroEtiqueta Etiqueta = r;
        Etiqueta.QTIMPRESSAO.reset();
        for (int n = r.QTIMPRESSAO.value_or(0); n > 0; --n)
            Etiquetas.push_back(Etiqueta);
    }
    return Etiquetas;
}

QString TextoPreco(double Preco) {
    return FormatFloat(QStringLiteral("##,##0.00"), Preco);
}

void DesenharGondola(TVornETQ& VornETQ, const TVornRegistroEtiqueta& Etiqueta) {
    const TVornLayoutGondola& Layout = LayoutGondola(VarianteGondola(VornETQ.Modelo()));
    DesenharLayoutGondola(VornETQ, Layout, EtiquetaGondola(Layout, ImpressoraGondola(VornETQ), Etiqueta));
}

void FinalizarEtiquetaComCopiasEAvanco(TVornETQ& VornETQ, int32_t Avanco) {
    VornETQ.FinalizarEtiqueta(1, Avanco);
}

void ImprimirEtiquetaComCopiasEAvanco(TVornETQ& VornETQ, int32_t Avanco) {
    VornETQ.Imprimir(1, Avanco);
}

void ImprimirGondolas(TVornETQ& VornETQ, const TVornListaEtiquetas& Lista, int32_t Avanco,
                      TVornListaEtiquetas& Etiquetas) {
    Etiquetas = ExpandirEtiquetas(Lista);
    const size_t Total = Etiquetas.size();
    try {
        for (size_t i = 0; i < Total; ++i) {
            VornETQ.IniciarEtiqueta();
            DesenharGondola(VornETQ, Etiquetas[i]);
            // Every label is finished, so each one carries its own closing text (print command, one
            // copy, the advance): a label left open would run into the next one's start commands,
            // and the printer would merge them into one label or drop all but the last.
            FinalizarEtiquetaComCopiasEAvanco(VornETQ, Avanco);
        }
    } catch (...) {
        // The labels composed before the failure must not go out with the next run's job: activation
        // keeps the command list as it is.
        VornETQ.ListaCmd().Clear();
        throw;
    }
    ImprimirEtiquetaComCopiasEAvanco(VornETQ, Avanco);
    VornETQ.Desativar();
}
