#include "device/VornDeviceRaw.h"

#include <stdexcept>

#include "device/VornDeviceText.h"

namespace {

class TListaVazia : public TVornListaImpressoras {
public:
    std::vector<std::string> Impressoras() override { return {}; }
    std::string ImpressoraPadrao() override { return {}; }
};

} // namespace

std::unique_ptr<TVornListaImpressoras> VornListaImpressorasDoSistema() {
    return std::make_unique<TListaVazia>();
}

TVornDeviceRaw::TVornDeviceRaw(TVornDevice* AOwner)
    : TVornDeviceClass(AOwner), fLista(VornListaImpressorasDoSistema()) {}

void TVornDeviceRaw::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    DoException(std::runtime_error("Transporte TVornDeviceRaw não implementado nesta versão"));
}

void TVornDeviceRaw::EnviaString(const std::string&) {
    DoException(std::runtime_error("Transporte TVornDeviceRaw não implementado nesta versão"));
}

void TVornDeviceRaw::SetListaImpressoras(std::unique_ptr<TVornListaImpressoras> ALista) {
    fLista = ALista ? std::move(ALista) : VornListaImpressorasDoSistema();
}

int TVornDeviceRaw::GetLabelPrinterIndex(const std::string& APrinterName) {
    const std::vector<std::string> nomes = fLista->Impressoras();
    for (size_t i = 0; i < nomes.size(); ++i)
        if (vorn_device::EqualsNoCase(nomes[i], APrinterName)) return static_cast<int>(i);
    return -1;
}

void TVornDeviceRaw::AcharPortasRAW(TVornStringList& AStringList) {
    for (const std::string& nome : fLista->Impressoras())
        AStringList.Add("RAW:" + nome);
}
