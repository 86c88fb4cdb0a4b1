// PPLA.
#include "preview/VornLeitores.h"
#include "preview/VornTela.h"

TVornDivisao DividirPpla(const std::string& AJob) {
    TVornDivisao d;
    TVornTrechoEtiqueta t;
    t.Fim = AJob.size();
    t.Estado = std::make_shared<const TVornEstadoImpressora>();
    d.Trechos.push_back(t);
    return d;
}

TVornEtiquetaVisualizada DesenharPpla(const std::string&, const TVornTrechoEtiqueta&,
                                      const TVornParametrosVisualizacao& AP) {
    TVornTela tela(Arredondar(AP.LarguraMm * PontosPorMm(AP.DPI)),
                   Arredondar(AP.AlturaMm * PontosPorMm(AP.DPI)));
    tela.NaoVisualizado("PPLA");
    return tela.Resultado();
}
