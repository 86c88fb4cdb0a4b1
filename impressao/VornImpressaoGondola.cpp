#include "impressao/VornImpressaoGondola.h"

#include "impressao/VornFormato.h"

#include <algorithm>
#include <string>

namespace {

// Colour numbers: red in bits 0-7, green in 8-15, blue in 16-23.
constexpr uint32_t kAzul = 0xFF0000;
constexpr uint32_t kVermelho = 0x0000FF;
constexpr uint32_t kAmarelo = 0x00FFFF;
constexpr uint32_t kVerde = 0x008000;
constexpr uint32_t kBranco = 0xFFFFFF;
constexpr uint32_t kPreto = 0x000000;

// ZPL II: a band across the top, the description, the bar code and the price box.
void DesenharZ(TVornETQ& e, const std::string& Descricao, const std::string& Barras,
               const std::string& Preco) {
    e.ImprimirCaixa(3, 3, 90, 5, 5, 0, 4);
    e.ImprimirTexto(orNormal, "S", 10, 10, 8, 3, Descricao, 0, false);
    e.ImprimirBarras(orNormal, barEAN13, 2, 2, 13, 5, Barras, 10, becSIM);
    e.ImprimirCaixa(13, 32, 56, 17, 1, 1, 0);
    e.ImprimirTexto(orNormal, "G", 40, 80, 18, 35, "R$", 0, false);
    e.ImprimirTexto(orNormal, "G", 55, 100, 15, 50, Preco, 0, false);
}

// ESC/Label: the ZPL II layout in colour, blue on yellow for the band, red on white for the bar code,
// black on green for the price box; the texts in the default colours.
void DesenharE(TVornETQ& e, const std::string& Descricao, const std::string& Barras,
               const std::string& Preco) {
    e.DefinirCor(kAzul, 255, kAmarelo, 200);
    e.ImprimirCaixa(2, 1, 85, 7, 7, 0, 4);
    e.DefinirCorPadrao();
    e.ImprimirTexto(orNormal, "S", 9, 7, 9, 3, Descricao, 0, false);
    e.DefinirCor(kVermelho, 255, kBranco, 0);
    e.ImprimirBarras(orNormal, barEAN13, 2, 2, 15, 5, Barras, 10, becSIM);
    e.DefinirCor(kPreto, 255, kVerde, 150);
    e.ImprimirCaixa(13, 32, 56, 17, 1, 1, 0);
    e.DefinirCorPadrao();
    e.ImprimirTexto(orNormal, "G", 40, 80, 18, 35, "R$", 0, false);
    e.ImprimirTexto(orNormal, "G", 55, 100, 15, 50, Preco, 0, false);
}

// Every other language: numbered fonts, no band.
void DesenharG(TVornETQ& e, const std::string& Descricao, const std::string& Barras,
               const std::string& Preco) {
    e.DefinirCor(kAzul, 0, kPreto, 0);
    e.ImprimirTexto(orNormal, 2, 2, 1, 8, 3, Descricao, 0, false);
    e.ImprimirBarras(orNormal, barEAN13, 2, 2, 13, 5, Barras, 10, becSIM);
    e.ImprimirCaixa(10, 32, 56, 13, 1, 1, 0);
    e.ImprimirTexto(orNormal, 3, 3, 2, 16, 35, "R$", 0, false);
    e.ImprimirTexto(orNormal, 3, 4, 4, 12, 50, Preco, 0, false);
}

} // namespace

TVornVarianteGondola VarianteGondola(TVornETQModelo AModelo) {
    switch (AModelo) {
    case etqZPLII:
        return vgZ;
    case etqEscLabel:
        return vgE;
    default:
        return vgG;
    }
}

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
    const std::string Descricao = Etiqueta.DESCRICAO.toStdString();
    const std::string Barras = Etiqueta.BARRAS.toStdString();
    const std::string Preco = TextoPreco(Etiqueta.PRECO).toStdString();
    switch (VarianteGondola(VornETQ.Modelo())) {
    case vgZ:
        DesenharZ(VornETQ, Descricao, Barras, Preco);
        break;
    case vgE:
        DesenharE(VornETQ, Descricao, Barras, Preco);
        break;
    case vgG:
        DesenharG(VornETQ, Descricao, Barras, Preco);
        break;
    }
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
