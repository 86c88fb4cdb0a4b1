/*
 * Builds the warnings shown before a gondola label prints. AvisosGondola lays out the record with
 * the layout chosen from the printer's model. It measures each drawn element and flags any whose
 * right or bottom edge passes the label size, converted from millimetres to dots at the printer's
 * resolution. It then adds the verdict of the bar-code check. EtiquetasComBarrasInvalido counts,
 * over a whole list, the printed labels whose code is invalid.
 */
#include "impressao/VornAvisosGondola.h"

#include "impressao/VornCodigoBarras.h"

#include <algorithm>

namespace {

// Any value not listed, egPreco included, gets the price message, since the switch has no default.
const char* Fora(TVornElementoGondola e) {
    switch (e) {
    case egFaixa:
        return "A faixa ultrapassa a etiqueta";
    case egDescricao:
        return "A descrição ultrapassa a etiqueta";
    case egBarras:
        return "O código de barras ultrapassa a etiqueta";
    case egCaixaPreco:
        return "A caixa do preço ultrapassa a etiqueta";
    case egMoeda:
        return "O R$ ultrapassa a etiqueta";
    case egPreco:
        break;
    }
    return "O preço ultrapassa a etiqueta";
}

} // namespace

std::vector<TVornAvisoEtiqueta> AvisosGondola(const TVornRegistroEtiqueta& Registro,
                                              const TVornImpressoraGondola& AImpressora,
                                              const TVornTamanhoEtiqueta& ATamanho) {
    std::vector<TVornAvisoEtiqueta> r;
    const TVornLayoutGondola& Layout = LayoutGondola(VarianteGondola(AImpressora.Modelo));
    const TVornEtiquetaGondola Etiqueta = EtiquetaGondola(Layout, AImpressora, Registro);
    const int32_t Largura = MmParaPontos(ATamanho.LarguraMm, AImpressora.DPI);
    const int32_t Altura = MmParaPontos(ATamanho.AlturaMm, AImpressora.DPI);
    // Only an edge strictly past the label counts: an element whose right edge equals Largura is
    // not flagged.
    for (const TVornElementoMedido& m : MedirGondola(Layout, AImpressora, Etiqueta))
        if (m.Retangulo.Direita() > Largura || m.Retangulo.Base() > Altura)
            r.push_back({avForaDaEtiqueta, Fora(m.Elemento)});
    // The code checked is the text the composed label carries, not the record's raw field.
    TVornVerificacaoBarras v = VerificarBarras(Etiqueta.Textos.Barras);
    if (v.Situacao != sbValido)
        r.push_back({v.Situacao == sbVazio ? avBarrasVazio : avBarrasInvalido, std::move(v.Mensagem)});
    return r;
}

int64_t EtiquetasComBarrasInvalido(const TVornListaEtiquetas& Lista) {
    int64_t n = 0;
    for (const TVornRegistroEtiqueta& r : Lista)
        if (r.QTIMPRESSAO.value_or(0) > 0 && VerificarBarras(r.BARRAS.toStdString()).Situacao == sbInvalido)
            n += *r.QTIMPRESSAO;
    return n;
}
