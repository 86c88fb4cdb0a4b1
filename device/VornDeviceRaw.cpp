#include "device/VornDeviceRaw.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "device/VornDevice.h"
#include "device/VornDeviceText.h"

using namespace vorn_device;

namespace {

// Owns the destination array of one query of the CUPS server.
class TDestinos {
public:
    TDestinos() { fNum = cupsGetDests2(CUPS_HTTP_DEFAULT, &fDests); }
    ~TDestinos() { cupsFreeDests(fNum, fDests); }
    TDestinos(const TDestinos&) = delete;
    TDestinos& operator=(const TDestinos&) = delete;
    const cups_dest_t* begin() const { return fDests; }
    const cups_dest_t* end() const { return fDests + fNum; }

private:
    cups_dest_t* fDests = nullptr;
    int fNum = 0;
};

// The share name of a URI that leads to a queue of another computer: its last path segment.
std::string CompartilhamentoDaUri(const char* uri) {
    if (!uri || !*uri) return {};
    char esquema[32], usuario[256], maquina[256], recurso[1024];
    int porta = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, esquema, sizeof esquema, usuario, sizeof usuario, maquina,
                        sizeof maquina, &porta, recurso, sizeof recurso) < HTTP_URI_STATUS_OK)
        return {};
    const std::string e = Lower(esquema);
    if (e != "smb" && e != "ipp" && e != "ipps" && e != "http" && e != "https" && e != "lpd") return {};
    std::string r = recurso;
    if (const size_t q = r.find('?'); q != std::string::npos) r.erase(q);
    while (!r.empty() && r.back() == '/')
        r.pop_back();
    const size_t barra = r.rfind('/');
    return barra == std::string::npos ? r : r.substr(barra + 1);
}

class TListaCups : public TVornListaImpressoras {
public:
    std::vector<std::string> Impressoras() override {
        std::vector<std::string> r;
        for (const cups_dest_t& d : TDestinos())
            if (!d.instance) r.emplace_back(d.name); // instances are option sets of a printer
        return r;
    }

    std::string ImpressoraPadrao() override {
        for (const cups_dest_t& d : TDestinos())
            if (d.is_default) return d.name;
        return {};
    }

    std::string Compartilhamento(const std::string& AImpressora) override {
        for (const cups_dest_t& d : TDestinos()) {
            if (d.instance || AImpressora != d.name) continue;
            const char* tipo = cupsGetOption("printer-type", d.num_options, d.options);
            const bool remota = tipo && (std::strtoul(tipo, nullptr, 10) & CUPS_PRINTER_REMOTE);
            // A printer another server shares is reached at its own URI; a local queue leads to a
            // shared printer through its device.
            return CompartilhamentoDaUri(
                cupsGetOption(remota ? "printer-uri-supported" : "device-uri", d.num_options, d.options));
        }
        return TVornListaImpressoras::Compartilhamento(AImpressora);
    }
};

// What the spooler says about a queue, or about a job of it.
struct TEstado {
    bool lido = false;
    int estado = 0;       // printer-state or job-state
    bool aceita = true;   // printer-is-accepting-jobs
    std::string motivos;  // printer-state-reasons or job-state-reasons, comma-separated
    std::string mensagem; // printer-state-message or job-printer-state-message
    int impressoes = 0;   // job-impressions-completed: above 0 once the backend is delivering the job
    // The spooler's reason as the operator reads it: its message, or else its reason keywords.
    std::string Motivo() const { return !mensagem.empty() ? mensagem : motivos; }
};

TEstado Consultar(ipp_op_t operacao, const std::string& impressora, int trabalho) {
    ipp_t* pedido = ippNewRequest(operacao);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", impressora.c_str());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    if (trabalho > 0) ippAddInteger(pedido, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", trabalho);
    static const char* const kImpressora[] = {"printer-state", "printer-state-reasons",
                                              "printer-state-message", "printer-is-accepting-jobs"};
    static const char* const kTrabalho[] = {"job-state", "job-state-reasons", "job-printer-state-message",
                                            "job-impressions-completed"};
    if (trabalho > 0)
        ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                      kTrabalho);
    else
        ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                      kImpressora);
    ipp_t* resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, trabalho > 0 ? "/jobs/" : "/");
    TEstado r;
    if (!resposta) return r;
    if (ippGetStatusCode(resposta) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        r.lido = true;
        const char* prefixo = trabalho > 0 ? "job" : "printer";
        const std::string p = prefixo;
        if (ipp_attribute_t* a = ippFindAttribute(resposta, (p + "-state").c_str(), IPP_TAG_ENUM))
            r.estado = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(resposta, (p + "-state-reasons").c_str(), IPP_TAG_KEYWORD))
            for (int i = 0; i < ippGetCount(a); ++i) {
                const std::string m = ippGetString(a, i, nullptr);
                if (m == "none") continue;
                r.motivos += (r.motivos.empty() ? "" : ",") + m;
            }
        const char* msg = trabalho > 0 ? "job-printer-state-message" : "printer-state-message";
        if (ipp_attribute_t* a = ippFindAttribute(resposta, msg, IPP_TAG_TEXT))
            r.mensagem = ippGetString(a, 0, nullptr);
        if (ipp_attribute_t* a = ippFindAttribute(resposta, "job-impressions-completed", IPP_TAG_INTEGER))
            r.impressoes = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(resposta, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            r.aceita = ippGetBoolean(a, 0);
    }
    ippDelete(resposta);
    return r;
}

} // namespace

std::string TVornListaImpressoras::Compartilhamento(const std::string& AImpressora) {
    // "\\servidor\compartilhamento": the part after the backslash that follows the server name.
    if (!StartsWith(AImpressora, "\\\\")) return {};
    const size_t barra = AImpressora.find('\\', 2);
    return barra == std::string::npos ? std::string() : AImpressora.substr(barra + 1);
}

std::unique_ptr<TVornListaImpressoras> VornListaImpressorasDoSistema() {
    return std::make_unique<TListaCups>();
}

TVornDeviceRaw::TVornDeviceRaw(TVornDevice* AOwner)
    : TVornDeviceClass(AOwner), fLista(VornListaImpressorasDoSistema()) {}

void TVornDeviceRaw::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    GetPrinterIndex();
}

void TVornDeviceRaw::SetListaImpressoras(std::unique_ptr<TVornListaImpressoras> ALista) {
    fLista = ALista ? std::move(ALista) : VornListaImpressorasDoSistema();
}

int TVornDeviceRaw::GetLabelPrinterIndex(const std::string& APrinterName) {
    const std::vector<std::string> nomes = fLista->Impressoras();
    for (size_t i = 0; i < nomes.size(); ++i)
        if (EqualsNoCase(nomes[i], APrinterName)) return static_cast<int>(i);
    return -1;
}

TVornDeviceRaw::TEscolha TVornDeviceRaw::EscolherImpressora() {
    GravaLog("GetPrinterIndex");
    std::string nome = fpPorta;
    if (StartsWith(Upper(nome), "RAW:")) nome.erase(0, 4);
    TEscolha r{fLista->Impressoras(), -1};
    const int total = static_cast<int>(r.nomes.size());
    if (nome != "*") {
        for (int i = 0; i < total && r.indice < 0; ++i)
            if (EqualsNoCase(r.nomes[i], nome)) r.indice = i;
        for (int i = 0; i < total && r.indice < 0; ++i) {
            const std::string comp = fLista->Compartilhamento(r.nomes[i]);
            if (!comp.empty() && EqualsNoCase(comp, nome)) r.indice = i;
        }
        if (r.indice < 0) DoException(std::runtime_error("Impressora não encontrada [" + nome + "]"));
    } else {
        const std::string padrao = fLista->ImpressoraPadrao();
        for (int i = 0; i < total && r.indice < 0 && !padrao.empty(); ++i)
            if (r.nomes[i] == padrao) r.indice = i;
        if (r.indice < 0) {
            if (total == 0) DoException(std::runtime_error("Erro Nenhuma impressora Padrão foi detectada"));
            r.indice = 0;
        }
    }
    GravaLog("  " + std::to_string(r.indice));
    return r;
}

int TVornDeviceRaw::GetPrinterIndex() {
    return EscolherImpressora().indice;
}

std::string TVornDeviceRaw::GetNomeDocumento() {
    return Owner().NomeDocumento();
}

void TVornDeviceRaw::Recusado(const std::string& AMotivo) const {
    DoException(std::runtime_error("Impressora [" + fImpressora + "] recusou o documento " + fDocumento +
                                   ": " + AMotivo));
}

void TVornDeviceRaw::IniciarTrabalho() {
    EncerrarTrabalho();
    fRetirado = false;
    const TEscolha escolha = EscolherImpressora();
    fImpressora = escolha.nomes[static_cast<size_t>(escolha.indice)];
    fDocumento = GetNomeDocumento();

    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, fImpressora.c_str(), nullptr))
        cupsFreeDests(1, dest);
    else
        DoException(std::runtime_error("Impressora não encontrada [" + fImpressora + "]"));

    // The spooler's answer to every step is checked: a job it refused or did not take whole is not
    // sent. A stopped queue still takes jobs and holds them until it is started again: the job would
    // print then, after the operator had tried again. Refuse before any job exists.
    const TEstado fila = Consultar(IPP_OP_GET_PRINTER_ATTRIBUTES, fImpressora, 0);
    if (fila.lido && fila.estado == IPP_PSTATE_STOPPED) Recusado("fila parada (" + fila.Motivo() + ")");
    if (fila.lido && !fila.aceita) Recusado("fila não aceita trabalhos (" + fila.Motivo() + ")");
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, fImpressora.c_str(), fDocumento.c_str(), 0, nullptr);
    if (id <= 0) Recusado(cupsLastErrorString());
    fId = id;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, fImpressora.c_str(), id, fDocumento.c_str(), CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE) {
        const std::string motivo = cupsLastErrorString();
        InterromperTrabalho();
        Recusado(motivo);
    }
    fDocumentoAberto = true;
}

size_t TVornDeviceRaw::Escrever(std::string_view ABytes, int) {
    // The spooler keeps the whole job before any of it goes to the printer: what it accepted is
    // what the printer will get, unless the job is withdrawn.
    if (!ABytes.empty() &&
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, ABytes.data(), ABytes.size()) != HTTP_STATUS_CONTINUE)
        Recusado(cupsLastErrorString());
    return ABytes.size();
}

void TVornDeviceRaw::ConcluirTrabalho() {
    fDocumentoAberto = false;
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, fImpressora.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        Recusado(cupsLastErrorString());
    AguardarEntrega(fImpressora, fDocumento, fId);
}

void TVornDeviceRaw::InterromperTrabalho() {
    if (fId <= 0) return;
    // Ends the request, then withdraws the job: none of it prints, then or later.
    if (fDocumentoAberto) cupsFinishDocument(CUPS_HTTP_DEFAULT, fImpressora.c_str());
    fDocumentoAberto = false;
    cupsCancelJob2(CUPS_HTTP_DEFAULT, fImpressora.c_str(), fId, 0);
    fId = 0;
    fRetirado = true;
}

void TVornDeviceRaw::EncerrarTrabalho() {
    fId = 0;
    fDocumentoAberto = false;
}

void TVornDeviceRaw::AguardarEntrega(const std::string& AImpressora, const std::string& ADocumento, int AId) {
    auto naoRecebido = [&](const std::string& motivo) {
        DoException(std::runtime_error("Impressora [" + AImpressora + "] não recebeu o documento " +
                                       ADocumento + ": " + motivo));
    };
    // Within the time-out the job should reach the printer. A job the spooler stopped or aborted, or
    // a queue stopped meanwhile (a backend that failed), will not. Nor will a job whose delivery has
    // not begun when the time-out ends: a printer the spooler keeps trying to reach, or a queue busy
    // with other work, would print it much later, after the operator had tried again. Each of these is
    // cancelled by the caller. A job the backend is still delivering (its first impression counted:
    // the printer is connected and taking a long job) has been taken.
    const auto limite = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(std::max(Owner().TimeOutMilissegundos(), 0));
    for (;;) {
        const TEstado t = Consultar(IPP_OP_GET_JOB_ATTRIBUTES, AImpressora, AId);
        if (!t.lido || t.estado == IPP_JSTATE_COMPLETED) return;
        if (t.estado == IPP_JSTATE_STOPPED) naoRecebido("trabalho parado (" + t.Motivo() + ")");
        if (t.estado == IPP_JSTATE_CANCELED) naoRecebido("trabalho cancelado (" + t.Motivo() + ")");
        if (t.estado == IPP_JSTATE_ABORTED) naoRecebido("trabalho abortado (" + t.Motivo() + ")");
        const TEstado f = Consultar(IPP_OP_GET_PRINTER_ATTRIBUTES, AImpressora, 0);
        if (f.lido && f.estado == IPP_PSTATE_STOPPED) naoRecebido("fila parada (" + f.Motivo() + ")");
        if (std::chrono::steady_clock::now() >= limite) {
            if (t.estado == IPP_JSTATE_PROCESSING && t.impressoes > 0) return;
            naoRecebido("trabalho não entregue (" + t.Motivo() + ")");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void TVornDeviceRaw::AcharPortasRAW(TVornStringList& AStringList) {
    for (const std::string& nome : fLista->Impressoras())
        AStringList.Add("RAW:" + nome);
}
