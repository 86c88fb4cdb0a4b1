#include "impressao/VornComposicaoGondola.h"

namespace {

// A port text of the hook transport: the device hands every byte of the job to the host.
const std::string kPortaMemoria = "DLL:MEMORIA";

// Puts the component's port and hook back however the composition ends.
class TRestaurarPorta {
public:
    explicit TRestaurarPorta(TVornETQ& e) : fEtq(e), fPorta(e.Porta()) {}
    ~TRestaurarPorta() {
        try {
            fEtq.Desativar(); // the hook has nothing to close
        } catch (...) {
        }
        fEtq.Device().SetHookEnviaString(nullptr);
        fEtq.SetPorta(fPorta);
    }
    TRestaurarPorta(const TRestaurarPorta&) = delete;
    TRestaurarPorta& operator=(const TRestaurarPorta&) = delete;

private:
    TVornETQ& fEtq;
    std::string fPorta;
};

} // namespace

std::string ComporGondolas(TVornETQ& VornETQ, const TVornListaEtiquetas& Lista, int32_t Avanco) {
    std::string Job;
    TRestaurarPorta Restaurar(VornETQ);
    VornETQ.SetPorta(kPortaMemoria);
    VornETQ.Device().SetHookEnviaString([&Job](const std::string& Parte) { Job += Parte; });
    VornETQ.Ativar();
    TVornEtiquetasImpressao Etiquetas; // one entry per row, not one copy of the row per label
    ImprimirGondolas(VornETQ, Lista, Avanco, Etiquetas);
    return Job;
}
