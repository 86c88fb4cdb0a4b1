#pragma once
// Spooler raw transport: "RAW:" + printer name, "*" for the default printer, or the bare name of an
// installed printer. The spooler's printer list is reached through TVornListaImpressoras, which the
// port text grammar also consults.
//
// Sending to the spooler is not written yet: activation and sending fail with a clear message.

#include <memory>
#include <string>
#include <vector>

#include "device/VornDeviceClass.h"
#include "util/VornUtilBase.h"

// The spooler's printer list.
class TVornListaImpressoras {
public:
    virtual ~TVornListaImpressoras() = default;
    // Printer names in the spooler's order, as the spooler accepts them when opening a printer.
    virtual std::vector<std::string> Impressoras() = 0;
    // The default printer's name; empty when there is none.
    virtual std::string ImpressoraPadrao() = 0;
};

// The system spooler's printer list. Until the spooler layer exists it is an empty list.
std::unique_ptr<TVornListaImpressoras> VornListaImpressorasDoSistema();

class TVornDeviceRaw : public TVornDeviceClass {
public:
    explicit TVornDeviceRaw(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceRaw"; }

    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    void EnviaString(const std::string& AString) override;

    // Replaces the printer list (the system's by default).
    void SetListaImpressoras(std::unique_ptr<TVornListaImpressoras> ALista);
    TVornListaImpressoras& ListaImpressoras() { return *fLista; }

    // Index of APrinterName in the printer list, names compared without regard to case; -1 when absent.
    int GetLabelPrinterIndex(const std::string& APrinterName);
    // Appends "RAW:" + name for every printer, in the list's order.
    void AcharPortasRAW(TVornStringList& AStringList);

private:
    std::unique_ptr<TVornListaImpressoras> fLista;
};
