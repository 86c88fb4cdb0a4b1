// EPL2 and PPLB.
#include "preview/VornLeitores.h"
#include "preview/VornTela.h"

TVornDivisao DividirEpl2(const std::string& AJob) {
    TVornDivisao d;
    TVornTrechoEtiqueta t;
    t.Fim = AJob.size();
    t.Estado = std::make_shared<const TVornEstadoImpressora>();
    d.Trechos.push_back(t);
    return d;
}

TVornEtiquetaVisualizada DesenharEpl2(const std::string&, const TVornTrechoEtiqueta&,
                                      const TVornParametrosVisualizacao& AP) {
    TVornTela tela(Arredondar(AP.LarguraMm * PontosPorMm(AP.DPI)),
                   Arredondar(AP.AlturaMm * PontosPorMm(AP.DPI)));
    tela.NaoVisualizado("EPL2");
    return tela.Resultado();
}
