#pragma once
// Spooler raw transport: "RAW:" + printer name, "*" for the default printer, or the bare name of an
// installed printer. Each job is one raw CUPS job, named by the device's NomeDocumento, whose bytes
// reach the printer unchanged. Nothing is held open between sends; the port text is
// resolved again on every send, so a printer removed after activation fails the next send.
//
// The spooler's printer list is reached through TVornListaImpressoras, which the port text grammar
// also consults. Names compare without regard to case; a name that is no printer may still be the
// share name of a printer connection (a queue whose device leads to a queue of another computer,
// for example smb://servidor/balcao, ipp://servidor/printers/balcao or lpd://servidor/balcao).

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
    // The share name behind a printer connection; empty for a printer that is no connection. This
    // base knows the "\\servidor\compartilhamento" form of a connection's name.
    virtual std::string Compartilhamento(const std::string& AImpressora);
};

// The CUPS printer list (the server of the CUPS client settings, CUPS_SERVER included).
std::unique_ptr<TVornListaImpressoras> VornListaImpressorasDoSistema();

class TVornDeviceRaw : public TVornDeviceClass {
public:
    explicit TVornDeviceRaw(TVornDevice* AOwner);
    std::string_view ClassName() const override { return "TVornDeviceRaw"; }

    // Resolves the port text, so that a printer that is not installed fails at activation.
    void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
    // The send loop's side (TVornDeviceClass): one raw job per job, named by the device's
    // NomeDocumento, holding exactly its bytes, however many parts it comes in. A printer that cannot
    // be found fails with "Impressora não encontrada [%s]"; a stopped queue, a queue that does not
    // accept jobs, and a job the spooler refuses or does not take whole are errors too. The job ends
    // once it has reached the printer, or is still going out to a printer the spooler is connected
    // to when the device's time-out ends; a job stopped or aborted before that, or one whose
    // delivery has not begun by then, is an error naming the spooler's reason. A failed job is
    // cancelled, so that it never prints later (and counts as nothing taken).
    void IniciarTrabalho() override;
    size_t Escrever(std::string_view ABytes, int AEsperaMs) override;
    uint64_t Recebidos(uint64_t AEscritos) override { return fRetirado ? 0 : AEscritos; }
    void ConcluirTrabalho() override;
    void InterromperTrabalho() override;
    void EncerrarTrabalho() override;
    void LogEnvio() override { GravaLog("  TVornDeviceRaw.EnviaStringWindows"); }

    // Replaces the printer list (the system's by default).
    void SetListaImpressoras(std::unique_ptr<TVornListaImpressoras> ALista);
    TVornListaImpressoras& ListaImpressoras() { return *fLista; }

    // Index of APrinterName in the printer list, names compared without regard to case; -1 when absent.
    int GetLabelPrinterIndex(const std::string& APrinterName);
    // Index of the printer the remembered port text designates: by name, by share name, or for "*"
    // the default printer (the first one when there is no default).
    int GetPrinterIndex();
    // The document name of the jobs: the owning device's NomeDocumento.
    std::string GetNomeDocumento();
    // Appends "RAW:" + name for every printer, in the list's order.
    void AcharPortasRAW(TVornStringList& AStringList);

private:
    // The printer list and the index in it of the printer the port text designates.
    struct TEscolha {
        std::vector<std::string> nomes;
        int indice;
    };
    TEscolha EscolherImpressora();
    // Follows job AId until it reached the printer or the time-out ended; fails as EnviaString says.
    void AguardarEntrega(const std::string& AImpressora, const std::string& ADocumento, int AId);

    [[noreturn]] void Recusado(const std::string& AMotivo) const;

    std::unique_ptr<TVornListaImpressoras> fLista;
    // The job being sent: its queue, document name and spooler id (0 when none); whether its
    // document is still being written; whether it was withdrawn.
    std::string fImpressora;
    std::string fDocumento;
    int fId = 0;
    bool fDocumentoAberto = false;
    bool fRetirado = false;
};
