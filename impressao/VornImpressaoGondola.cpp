#include "impressao/VornImpressaoGondola.h"

#include "impressao/VornFormato.h"
#include "impressao/VornMedidasGondola.h"

#include <algorithm>
#include <string>
#include <vector>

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

namespace {

// A part of the job handed to the device: whole labels, up to about this many bytes.
constexpr size_t kParte = 64 * 1024;

} // namespace

TVornAndamentoImpressao ImprimirGondolas(TVornETQ& VornETQ, const TVornListaEtiquetas& Lista, int32_t Avanco,
                                         TVornEtiquetasImpressao& Etiquetas,
                                         const TVornControleImpressao& Controle) {
    Etiquetas = TVornEtiquetasImpressao(Lista);
    TVornAndamentoImpressao andamento;
    andamento.Total = Etiquetas.size();
    andamento.Primeira = std::min(Controle.Primeira, andamento.Total);
    andamento.Enviadas = andamento.Recebidas = andamento.Primeira;
    // A resumed run with nothing left has nothing to send.
    if (andamento.Primeira > 0 && andamento.Primeira == andamento.Total) {
        VornETQ.Desativar();
        return andamento;
    }

    TVornDevice& Device = VornETQ.Device();
    const auto aoAndar = [&](const TVornDeviceEnvio::TAndamento& a) {
        andamento.Enviadas = andamento.Primeira + a.MarcasEscritas;
        andamento.Recebidas = andamento.Primeira + a.MarcasRecebidas;
        andamento.BytesEnviados = a.Escritos;
        andamento.BytesRecebidos = a.Recebidos;
        if (Controle.AoAndar) Controle.AoAndar(andamento);
    };
    try {
        VornETQ.AtivarSeNecessario();
        Device.IniciarEnvio(aoAndar, Controle.Cancelar);
        std::string parte;
        std::vector<size_t> fins;
        bool seguir = true;
        size_t i = andamento.Primeira;
        for (auto e = Etiquetas.Percorrer(andamento.Primeira); seguir && !e.Fim(); ++e, ++i) {
            VornETQ.IniciarEtiqueta();
            DesenharGondola(VornETQ, *e);
            // Every label is finished, so each one carries its own closing text (print command, one
            // copy, the advance): a label left open would run into the next one's start commands,
            // and the printer would merge them into one label or drop all but the last.
            FinalizarEtiquetaComCopiasEAvanco(VornETQ, Avanco);
            parte += VornETQ.RetirarEtiquetasFinalizadas();
            fins.push_back(parte.size());
            if (parte.size() >= kParte || i + 1 == andamento.Total) {
                seguir = Device.EnviarParte(parte, fins);
                parte.clear();
                fins.clear();
            }
        }
        // The job's end (the memory clearing; for an empty run, its one blank label), unless the
        // operator stopped it: then nothing more goes out.
        if (seguir) ImprimirEtiquetaComCopiasEAvanco(VornETQ, Avanco);
        Device.ConcluirEnvio();
        andamento.Cancelada = !seguir || Device.EnvioCancelado();
        aoAndar(Device.AndamentoEnvio());
    } catch (const std::exception& e) {
        // The labels composed before the failure must not go out with the next run's job: activation
        // keeps the command list as it is.
        VornETQ.ListaCmd().Clear();
        Device.InterromperEnvio();
        const TVornDeviceEnvio::TAndamento a = Device.AndamentoEnvio();
        andamento.Enviadas = andamento.Primeira + a.MarcasEscritas;
        andamento.Recebidas = andamento.Primeira + a.MarcasRecebidas;
        andamento.BytesEnviados = a.Escritos;
        andamento.BytesRecebidos = a.Recebidos;
        throw EVornImpressaoInterrompida(e.what(), andamento);
    }
    VornETQ.Desativar();
    return andamento;
}

void ImprimirGondolas(TVornETQ& VornETQ, const TVornListaEtiquetas& Lista, int32_t Avanco,
                      TVornListaEtiquetas& Etiquetas) {
    Etiquetas = ExpandirEtiquetas(Lista);
    TVornEtiquetasImpressao Tabela;
    ImprimirGondolas(VornETQ, Lista, Avanco, Tabela);
}
