/*
 * Implements the label printer component. Drawing calls log their parameters, get a command from
 * the current writer and put it in the command list. Text, bar code, line and box commands are
 * written straight into the list through TEntrada; QR code, image and RFID commands come back
 * whole and go in through Adicionar. IniciarEtiqueta, FinalizarEtiqueta,
 * RetirarEtiquetasFinalizadas and Imprimir decide where opening and closing texts go, and they
 * keep the flags fsEtqInicializada, fsEtqFinalizada and fsEtqRetirada. Imprimir takes the job
 * through RetirarJob and sends it in one write, then a scope guard empties the list and resets the
 * label state.
 */
#include "engine/VornETQ.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "engine/VornETQFactory.h"
#include "util/VornUtilFilesIO.h"
#include "util/VornUtilMath.h"
#include "util/VornUtilStrings.h"

namespace {

// Takes int64_t so that both int32_t and uint8_t arguments widen without loss, and a uint8_t
// opacity is printed as a number rather than as a character.
std::string N(int64_t v) {
    return std::to_string(v);
}
std::string B(bool v) {
    return v ? "True" : "False";
}
// Copies the enum's name into a std::string so the log lines can join it with +.
template <class E> std::string Nome(E v) {
    return std::string(EnumName(v));
}

// Colour numbers in the log: upper-case hexadecimal, at least six digits.
std::string Hex6(uint32_t v) {
    // For example, 0xFF00 becomes "00FF00", and a value above six digits prints in full (0x1000000
    // gives "1000000"). Sixteen bytes hold the eight digits of any uint32_t plus the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", v);
    return buf;
}

// Hands the log the line that Linha builds, away from the drawing path: building the line takes a
// large stack frame that every drawing call would otherwise set up, with the log off as well.
template <class F> [[gnu::cold, gnu::noinline]] void GravarLogDe(TVornETQ& etq, F&& Linha) {
    // Linha runs only here, so the string work is done only after a caller's LogLigado check has
    // passed. GravarLog checks the log again on its own.
    etq.GravarLog(Linha());
}

// One command written by the writer straight into the list: dropped unless concluded, so a writer
// that fails halfway leaves nothing behind.
class TEntrada {
public:
    // The entry is opened in the initializer, so the destructor always has an open entry to
    // discard when Concluir was never reached.
    explicit TEntrada(TVornETQCmdList& l) : fLista(l), fSaida(l.IniciarEntrada()) {}
    ~TEntrada() {
        // This also runs while an exception from the writer unwinds, so a half-written command is
        // dropped before the exception leaves the drawing call.
        if (!fConcluida) fLista.DescartarEntrada();
    }
    // Copying is forbidden so that no two objects can conclude or discard the same entry.
    TEntrada(const TEntrada&) = delete;
    TEntrada& operator=(const TEntrada&) = delete;
    TVornETQSaida& Saida() { return fSaida; }
    // The flag is set after ConcluirEntrada returns. If concluding throws, the flag stays false
    // and the destructor discards the entry.
    [[gnu::always_inline]] void Concluir() {
        fLista.ConcluirEntrada();
        fConcluida = true;
    }

private:
    TVornETQCmdList& fLista;
    TVornETQSaida& fSaida;
    bool fConcluida = false;
};

// The host ANSI code page's table, the one a bar code's text goes through.
const TVornTabelaAnsi& TabelaDoHost() {
    // This is a function-local static, so the table is looked up once on the first call and reused
    // on every later call.
    static const TVornTabelaAnsi& t = TabelaAnsiParaPagina(kHostAnsiCodePage);
    return t;
}

// Resets the label state when it leaves scope, also by an exception.
template <class F> class AoSair {
public:
    explicit AoSair(F f) : f_(std::move(f)) {}
    // Imprimir relies on this running on every exit path, including one caused by an exception.
    ~AoSair() { f_(); }
    AoSair(const AoSair&) = delete;
    AoSair& operator=(const AoSair&) = delete;

private:
    F f_;
};

} // namespace

// ---- Life ---------------------------------------------------------------------------------------

TVornETQ::TVornETQ()
    : fsListaCmd(std::make_unique<TVornETQCmdList>()), fsDevice(std::make_unique<TVornDevice>()),
      fsETQ(std::make_unique<TVornETQClass>(this)) {
    // The list takes the initial writer's line end, so commands composed before any SetModelo use
    // it.
    fsListaCmd->SetQuebra(fsETQ->QuebraDeLinha());
    fsDevice->SetPorta("LPT1");
    fsDevice->Serial().SetDeadlockTimeout(1000);
    fsDevice->WinUSB().SetHardwareType(htLabelPrinter);
}

TVornETQ::~TVornETQ() {
    try {
        Desativar();
    } catch (...) {
        // A port that fails to close must not stop the component from going away.
    }
    // Release order is fixed here: writer, then list, then device.
    fsETQ.reset();
    fsListaCmd.reset();
    fsDevice.reset();
}

// Virtual, so a derived component can supply its own writer for a model. This one passes the model
// and this component to CriarWriterETQ.
std::unique_ptr<TVornETQClass> TVornETQ::CriarETQClass(TVornETQModelo AModelo) {
    return CriarWriterETQ(AModelo, this);
}

// ---- Model ------------------------------------------------------------------------------------

void TVornETQ::SetModelo(TVornETQModelo Value) {
    // The log line is written before the early return, so setting the current model still logs.
    GravarLog("- SetModelo. " + Nome(Value));
    if (Value == fsModelo) return;

    // The six settings are read from the old writer before it is replaced. Everything else the
    // writer holds (code page, origin, back feed, cutter, detection, colours, dimensions) is not
    // carried over.
    const int32_t temperatura = fsETQ->Temperatura();
    const bool limparMemoria = fsETQ->LimparMemoria();
    const int32_t avanco = fsETQ->Avanco();
    const TVornETQUnidade unidade = fsETQ->Unidade();
    const TVornETQDPI dpi = fsETQ->DPI();
    const int32_t velocidade = fsETQ->Velocidade();

    // The active check comes after the reads but before any change, so a throw leaves the writer
    // and the model as they were.
    if (fsAtivo) throw std::runtime_error(VornStr("Não é possível mudar o Modelo com VornETQ Ativo"));

    // The new writer exists before the old one goes, so a failing creation changes nothing.
    std::unique_ptr<TVornETQClass> novo = CriarETQClass(Value);
    // The old writer is destroyed here, once its replacement exists.
    fsETQ = std::move(novo);

    fsETQ->SetTemperatura(temperatura);
    fsETQ->SetLimparMemoria(limparMemoria);
    fsETQ->SetAvanco(avanco);
    fsETQ->SetUnidade(unidade);
    fsETQ->SetDPI(dpi);
    fsETQ->SetVelocidade(velocidade);
    fsModelo = Value;
    // Commands composed before the change go out with the new writer's line ends, as the new
    // writer would have treated the whole job.
    fsListaCmd->SetQuebra(fsETQ->QuebraDeLinha());
}

// ---- Activation -------------------------------------------------------------------------------

void TVornETQ::Ativar() {
    if (fsAtivo) return;

    // The banner is framed by two lines of 80 dashes.
    const std::string linha(80, '-');
    GravarLog("\r\n" + linha + "\r\nATIVAR - " + FormatarDataHora("dd/mm/yy hh:nn:ss:zzz") +
              " - Modelo: " + ModeloStr() + " - Porta: " + Porta() +
              " - Device: " + fsDevice->DeviceToString(false) + "\r\n" + linha + "\r\n");

    // With an empty Porta, detection and device activation are skipped, yet the component still
    // becomes active.
    if (!Porta().empty()) {
        // tipoHardware starts as htLabelPrinter, and htUnknown is also accepted. Only hardware
        // positively detected as something else is rejected.
        TVornUSBHardwareType tipoHardware = htLabelPrinter;
        int protocolo = 0;
        fsDevice->DetectarTipoEProtocoloDispositivoUSB(tipoHardware, protocolo);
        if (tipoHardware != htUnknown && tipoHardware != htLabelPrinter)
            throw std::runtime_error(
                VornStr("Porta: " + Porta() + " não está conectada a uma Impressora de Etiquetas"));
        // SetModelo succeeds here only because fsAtivo is still false; it is set below, after the
        // device has been activated.
        if (protocolo > 0) SetModelo(static_cast<TVornETQModelo>(protocolo));
        fsDevice->Ativar();
    }

    // This is reached only when device activation did not throw, so a failed activation leaves the
    // component inactive. The list is not cleared, so drawings made before activation remain.
    fsAtivo = true;
    ZerarEstadoEtiqueta();
}

void TVornETQ::Desativar() {
    if (!fsAtivo) return;
    // Deactivation leaves the command list and the label flags untouched.
    GravarLog("DESATIVAR");
    if (!Porta().empty()) fsDevice->Desativar();
    fsAtivo = false;
}

void TVornETQ::AtivarSeNecessario() {
    if (!fsAtivo) Ativar();
}

void TVornETQ::SetAtivo(bool v) {
    if (v)
        Ativar();
    else
        Desativar();
}

// The idle state. The copies and advance values match FinalizarEtiqueta's defaults.
void TVornETQ::ZerarEstadoEtiqueta() {
    fsEtqInicializada = false;
    fsEtqFinalizada = false;
    fsEtqRetirada = false;
    fsCopias = 1;
    fsAvancoEtq = 0;
}

// ---- Labels and jobs --------------------------------------------------------------------------

void TVornETQ::IniciarEtiqueta() {
    if (LogLigado()) GravarLogDe(*this, [] { return std::string("- IniciarEtiqueta"); });
    AtivarSeNecessario();

    // The usual case in a run: the label before is finished and the settings have not changed, so
    // its closing text and this label's opening text are the ones kept from the label before.
    if (fsEtqFinalizada) {
        // A non-null frame holds the owed closing text of the previous label together with this
        // label's opening text, and they are appended in one call. A null frame falls through to
        // the full path below.
        if (const auto* m = fsETQ->MolduraEntreEtiquetas(fsListaCmd->Saida(), fsCopias, fsAvancoEtq)) {
            fsListaCmd->AcrescentarDuas(m->Blocos, m->Tamanho, m->TamanhoFecho);
            fsEtqInicializada = true;
            fsEtqFinalizada = false;
            fsEtqRetirada = false;
            fsCopias = 1;
            fsAvancoEtq = 0;
            return;
        }
    }

    // The opening text is built and checked before anything of the label is written.
    fsETQ->PrepararIniciarEtiqueta();
    // True only in the idle state, after activation or Imprimir. In the taken state fsEtqRetirada
    // is set, so that label's opening text goes at the end and not at the head.
    const bool primeira = !fsEtqInicializada && !fsEtqFinalizada && !fsEtqRetirada;
    // VoltarA(marca) removes everything appended after this point. If the opening fails after the
    // closing text was concluded, the closing text goes too, and fsEtqFinalizada still marks it as
    // owed.
    const TVornETQCmdList::TMarca marca = fsListaCmd->Marca();
    try {
        // A label left open gets no closing text; a finished one gets its closing text now.
        if (!primeira && fsEtqFinalizada) AdicionarFecho();
        TEntrada abertura(*fsListaCmd);
        fsETQ->EscreverIniciarEtiqueta(abertura.Saida());
        abertura.Concluir();
    } catch (...) {
        fsListaCmd->VoltarA(marca);
        throw;
    }
    // First label of a job: drawings given before it end up after its opening text.
    if (primeira && fsListaCmd->Marca().Entradas > marca.Entradas) fsListaCmd->MoverUltimaParaOInicio();

    fsEtqInicializada = true;
    fsEtqFinalizada = false;
    fsEtqRetirada = false;
    fsCopias = 1;
    fsAvancoEtq = 0;
}

void TVornETQ::AdicionarFecho() {
    TEntrada fecho(*fsListaCmd);
    // Uses the copies and advance that FinalizarEtiqueta recorded, or that Imprimir overrode.
    fsETQ->EscreverFinalizarEtiqueta(fecho.Saida(), fsCopias, fsAvancoEtq);
    fecho.Concluir();
}

void TVornETQ::FinalizarEtiqueta(int32_t Copias, int32_t AvancoEtq) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- FinalizarEtiqueta: Copias:" + N(Copias) + ", AvancoEtq:" + N(AvancoEtq);
        });
    // If the implicit opening throws, the flags below are never changed.
    if (!fsEtqInicializada) IniciarEtiqueta();

    // The closing text is deferred, so the next IniciarEtiqueta can use the writer's frame and
    // Imprimir can still change the copies. Called twice in a row, the second call sees no open
    // label and goes through IniciarEtiqueta. That closes the first label and opens a new, empty
    // one, which is then finished.
    fsEtqInicializada = false;
    fsEtqFinalizada = true;
    fsCopias = Copias;
    fsAvancoEtq = AvancoEtq;
}

std::string TVornETQ::RetirarJob() {
    // The language writers composed the job as the printer takes it; any other writer rewrites it.
    if (!fsListaCmd->Quebra().empty()) return fsListaCmd->Retirar();
    return fsETQ->TratarComandoAntesDeEnviar(fsListaCmd->Retirar());
}

void TVornETQ::Imprimir(int32_t Copias, int32_t AvancoEtq) {
    if (LogLigado())
        GravarLogDe(*this, [&] { return "- Imprimir. Copias:" + N(Copias) + ", AvancoEtq:" + N(AvancoEtq); });
    // Outside the guarded part: when activation fails, the composed labels stay for a later try.
    AtivarSeNecessario();

    // The guard is created after activation. From here on, any throw while closing, taking or
    // sending the job still empties the list and resets the label state, so the composed labels
    // are lost.
    AoSair limpar([this] {
        fsListaCmd->Clear();
        ZerarEstadoEtiqueta();
    });

    // After the pieces of a run were taken with the last label closed, nothing is owed.
    const bool nadaDevido = fsEtqRetirada && !fsEtqInicializada && !fsEtqFinalizada;
    if (!nadaDevido) {
        // Idle: an empty label is opened, so Imprimir with nothing prepared still sends a whole
        // label. Drawings queued while idle move after its opening text.
        if (!fsEtqInicializada && !fsEtqFinalizada) IniciarEtiqueta();
        if (!fsEtqFinalizada) {
            FinalizarEtiqueta(Copias, AvancoEtq);
        } else {
            // Imprimir's values override only when they differ from the defaults. Example:
            // FinalizarEtiqueta(3) then Imprimir() prints 3 copies, while Imprimir(5) prints 5.
            if (Copias > 1) fsCopias = Copias;
            if (AvancoEtq > 0) fsAvancoEtq = AvancoEtq;
        }
        AdicionarFecho();
    }
    // The memory-clear command comes after the last closing text, and is added even when nothing
    // was owed.
    if (LimparMemoria()) Adicionar(fsETQ->ComandoLimparMemoria());

    const std::string job = RetirarJob();
    // Traduz names the control bytes of the job in the log.
    if (LogLigado()) GravarLog(job, true);
    fsDevice->EnviaString(job);
}

std::string TVornETQ::RetirarEtiquetasFinalizadas() {
    // Throws before any change, so the state and the list stay as they were.
    if (!fsEtqFinalizada) throw std::runtime_error(VornStr("Nenhuma etiqueta finalizada para retirar"));
    AdicionarFecho();
    // The taken state: the closing text was just added, and the next label continues the same job.
    fsEtqFinalizada = false;
    fsEtqRetirada = true;
    fsCopias = 1;
    fsAvancoEtq = 0;
    return RetirarJob();
}

// ---- Drawing operations -----------------------------------------------------------------------

void TVornETQ::ImprimirTexto(TVornETQOrientacao Orientacao, const std::string& Fonte, int32_t MultiplicadorH,
                             int32_t MultiplicadorV, int32_t Vertical, int32_t Horizontal,
                             const std::string& Texto, int32_t SubFonte, bool ImprimirReverso) {
    EscreverTexto(Orientacao, Fonte, MultiplicadorH, MultiplicadorV, Vertical, Horizontal, Texto, SubFonte,
                  ImprimirReverso);
}

void TVornETQ::ImprimirTexto(TVornETQOrientacao Orientacao, int32_t Fonte, int32_t MultiplicadorH,
                             int32_t MultiplicadorV, int32_t Vertical, int32_t Horizontal,
                             const std::string& Texto, int32_t SubFonte, bool ImprimirReverso) {
    // Examples: Fonte 7 gives 48+7, the character '7'; Fonte 12 gives 55+12 = 67, the character
    // 'C'. There is no range check, so values outside 0..35 give other characters.
    const char c = static_cast<char>(Fonte < 10 ? 48 + Fonte : 55 + Fonte);
    // The one-character view points at c, which lives until EscreverTexto returns.
    EscreverTexto(Orientacao, std::string_view(&c, 1), MultiplicadorH, MultiplicadorV, Vertical, Horizontal,
                  Texto, SubFonte, ImprimirReverso);
}

void TVornETQ::EscreverTexto(TVornETQOrientacao Orientacao, std::string_view Fonte, int32_t MultiplicadorH,
                             int32_t MultiplicadorV, int32_t Vertical, int32_t Horizontal,
                             const std::string& Texto, int32_t SubFonte, bool ImprimirReverso) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- ImprimirTexto:  Orientacao:" + Nome(Orientacao) + ", Fonte:" + std::string(Fonte) +
                   ", MultiplicadorH:" + N(MultiplicadorH) + ", MultiplicadorV:" + N(MultiplicadorV) +
                   ", Vertical:" + N(Vertical) + ", Horizontal:" + N(Horizontal) + ", Texto:" + Texto +
                   ", SubFonte:" + N(SubFonte) + ", ImprimirReverso:" + B(ImprimirReverso);
        });
    // The writer encodes the text as CodificarPaginaDeCodigo(NativeStringToAnsi(Texto)) would, in one
    // pass through the code page's table.
    const uint16_t pagina = GetNumeroPaginaDeCodigo(PaginaDeCodigo());
    // The table is looked up again only when the code page has changed since the last text;
    // fsTabela is null before the first text. Page 0 uses the table without accents, matching
    // CodificarPaginaDeCodigo's TiraAcentosAnsi branch.
    if (!fsTabela || pagina != fsPaginaDaTabela) {
        fsTabela = pagina != 0 ? &TabelaAnsiParaPagina(pagina) : &TabelaAnsiSemAcentos();
        fsPaginaDaTabela = pagina;
    }
    TEntrada e(*fsListaCmd);
    fsETQ->EscreverImprimirTexto(e.Saida(), Orientacao, Fonte, MultiplicadorH, MultiplicadorV, Vertical,
                                 Horizontal + fsMargemEsquerda, {Texto, fsTabela}, SubFonte, ImprimirReverso);
    e.Concluir();
}

void TVornETQ::ImprimirBarras(TVornETQOrientacao Orientacao, TVornTipoCodBarra TipoBarras,
                              int32_t LarguraBarraLarga, int32_t LarguraBarraFina, int32_t Vertical,
                              int32_t Horizontal, const std::string& Texto, int32_t AlturaCodBarras,
                              TVornETQBarraExibeCodigo ExibeCodigo) {
    // An empty code from the writer means the writer has no such kind.
    const std::string codigo = fsETQ->ConverterTipoBarras(TipoBarras);
    if (codigo.empty())
        throw std::runtime_error(VornStr("Código " + Nome(TipoBarras) + "não suportado por: " + ModeloStr()));
    ImprimirBarras(Orientacao, codigo, LarguraBarraLarga, LarguraBarraFina, Vertical, Horizontal, Texto,
                   AlturaCodBarras, ExibeCodigo);
}

void TVornETQ::ImprimirBarras(TVornETQOrientacao Orientacao, const std::string& TipoBarras,
                              int32_t LarguraBarraLarga, int32_t LarguraBarraFina, int32_t Vertical,
                              int32_t Horizontal, const std::string& Texto, int32_t AlturaCodBarras,
                              TVornETQBarraExibeCodigo ExibeCodigo) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- ImprimirBarras:  Orientacao:" + Nome(Orientacao) + ", TipoBarras:" + TipoBarras +
                   ", LarguraBarraLarga:" + N(LarguraBarraLarga) +
                   ", LarguraBarraFina:" + N(LarguraBarraFina) + ", Vertical:" + N(Vertical) +
                   ", Horizontal:" + N(Horizontal) + ", Texto:" + Texto +
                   ", AlturaCodBarras:" + N(AlturaCodBarras) + ", ExibeCodigo:" + Nome(ExibeCodigo);
        });
    TEntrada e(*fsListaCmd);
    // The bar code text goes through the host's ANSI table, not PaginaDeCodigo as texts do.
    fsETQ->EscreverImprimirBarras(e.Saida(), Orientacao, TipoBarras, LarguraBarraLarga, LarguraBarraFina,
                                  Vertical, Horizontal + fsMargemEsquerda, {Texto, &TabelaDoHost()},
                                  AlturaCodBarras, ExibeCodigo);
    e.Concluir();
}

namespace {

// Bar widths given as text follow the font convention: digits as a number, otherwise "A" is 10,
// "B" 11, and so on by character code.
int32_t LarguraDeTexto(const std::string& s) {
    // Examples: "3" gives 3, and digits too large for an int give 0. "b" becomes 'B', 66 minus 55,
    // which is 11.
    if (StrIsNumber(s)) return TryStrToInt(s).value_or(0);
    char c = s.empty() ? 'A' : s[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return static_cast<int32_t>(static_cast<unsigned char>(c)) - 55;
}

} // namespace

void TVornETQ::ImprimirBarras(TVornETQOrientacao Orientacao, const std::string& TipoBarras,
                              const std::string& LarguraBarraLarga, const std::string& LarguraBarraFina,
                              int32_t Vertical, int32_t Horizontal, const std::string& Texto,
                              int32_t AlturaCodBarras, TVornETQBarraExibeCodigo ExibeCodigo) {
    ImprimirBarras(Orientacao, TipoBarras, LarguraDeTexto(LarguraBarraLarga),
                   LarguraDeTexto(LarguraBarraFina), Vertical, Horizontal, Texto, AlturaCodBarras,
                   ExibeCodigo);
}

void TVornETQ::ImprimirQRCode(int32_t Vertical, int32_t Horizontal, const std::string& Texto,
                              int32_t LarguraModulo, int32_t ErrorLevel, int32_t Tipo) {
    // Examples: Tipo 0 becomes 1, Tipo 7 becomes 2, and LarguraModulo -3 becomes 1. Clamping comes
    // before logging, so the log shows the values actually used.
    Tipo = std::clamp(Tipo, 1, 2);
    LarguraModulo = std::max(LarguraModulo, 1);
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- ImprimirQRCode:  Vertical:" + N(Vertical) + ", Horizontal:" + N(Horizontal) +
                   ", Texto:" + Texto + ", LarguraModulo:" + N(LarguraModulo) +
                   ", ErrorLevel:" + N(ErrorLevel) + ", Tipo:" + N(Tipo);
        });
    // The whole command is built before Adicionar, so a writer that throws leaves the list
    // unchanged.
    Adicionar(fsETQ->ComandoImprimirQRCode(Vertical, Horizontal + fsMargemEsquerda, Texto, LarguraModulo,
                                           ErrorLevel, Tipo));
}

void TVornETQ::ImprimirLinha(int32_t Vertical, int32_t Horizontal, int32_t Largura, int32_t Altura) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- ImprimirLinha:  Vertical:" + N(Vertical) + ", Horizontal:" + N(Horizontal) +
                   ", Largura:" + N(Largura) + ", Altura:" + N(Altura);
        });
    TEntrada e(*fsListaCmd);
    fsETQ->EscreverImprimirLinha(e.Saida(), Vertical, Horizontal + fsMargemEsquerda, Largura, Altura);
    e.Concluir();
}

void TVornETQ::ImprimirCaixa(int32_t Vertical, int32_t Horizontal, int32_t Largura, int32_t Altura,
                             int32_t EspessuraVertical, int32_t EspessuraHorizontal, int32_t Canto) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- ImprimirCaixa:  Vertical:" + N(Vertical) + ", Horizontal:" + N(Horizontal) +
                   ", Largura:" + N(Largura) + ", Altura:" + N(Altura) +
                   ", EspessuraVertical:" + N(EspessuraVertical) +
                   ", EspessuraHorizontal:" + N(EspessuraHorizontal) + ", Canto:" + N(Canto);
        });
    TEntrada e(*fsListaCmd);
    fsETQ->EscreverImprimirCaixa(e.Saida(), Vertical, Horizontal + fsMargemEsquerda, Largura, Altura,
                                 EspessuraVertical, EspessuraHorizontal, Canto);
    e.Concluir();
}

void TVornETQ::ImprimirImagem(int32_t MultiplicadorImagem, int32_t Vertical, int32_t Horizontal,
                              const std::string& NomeImagem) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- ImprimirImagem:  MultiplicadorImagem:" + N(MultiplicadorImagem) +
                   ", Vertical:" + N(Vertical) + ", Horizontal:" + N(Horizontal) +
                   ", NomeImagem:" + NomeImagem;
        });
    Adicionar(fsETQ->ComandoImprimirImagem(MultiplicadorImagem, Vertical, Horizontal + fsMargemEsquerda,
                                           NomeImagem));
}

void TVornETQ::ComandoGravaRFIDHexaDecimal(const std::string& aValue) {
    if (LogLigado()) GravarLog("- GravarRFIDHEXADecimal : " + aValue);
    // RFID commands take no coordinates, so MargemEsquerda plays no part.
    Adicionar(fsETQ->ComandoGravaRFIDHexaDecimal(aValue));
}

void TVornETQ::ComandoGravaRFIDASCII(const std::string& aValue) {
    if (LogLigado()) GravarLog("- GravarRFIDASCII : " + aValue);
    Adicionar(fsETQ->ComandoGravaRFIDASCII(aValue));
}

// ---- Stored images ----------------------------------------------------------------------------

void TVornETQ::CarregarImagem(std::istream& aStream, std::string& NomeImagem, bool Flipped,
                              const std::string& Tipo) {
    if (LogLigado()) {
        // Seeks to the end and back to the starting position. The logged size is the end offset,
        // or 0 when either position cannot be read.
        const auto inicio = aStream.tellg();
        aStream.seekg(0, std::ios::end);
        const auto fim = aStream.tellg();
        aStream.seekg(inicio);
        const int64_t tamanho = (inicio < 0 || fim < 0) ? 0 : static_cast<int64_t>(fim);
        GravarLog("- CarregarImagem:  AStream.Size: " + N(tamanho) + ", NomeImagem: " + NomeImagem +
                  ", Flipped: " + B(Flipped) + ", Tipo: " + Tipo);
    }
    // The command goes to the device at once, bypassing the command list, and the label state is
    // left untouched.
    AtivarSeNecessario();
    const std::string cmd = fsETQ->ComandoCarregarImagem(aStream, NomeImagem, Flipped, Tipo);
    // GravarLog itself returns early when the log is off, so the untranslated job is not processed
    // then.
    GravarLog(cmd, true);
    fsDevice->EnviaString(cmd);
}

void TVornETQ::CarregarImagem(const std::string& ArquivoImagem, std::string& NomeImagem, bool Flipped) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Filesystem errors are caught in ec and reported as the file not being found.
    if (ArquivoImagem.empty() || !fs::is_regular_file(fs::path(ArquivoImagem), ec))
        throw std::runtime_error(VornStr("Arquivo " + ArquivoImagem + " não encontrado"));

    std::ifstream f(ArquivoImagem, std::ios::binary);
    // Reads the whole file into memory. A failure other than reaching end of file throws before
    // anything is sent.
    std::string dados((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!f.good() && !f.eof()) throw std::runtime_error(VornStr("Erro ao ler o arquivo " + ArquivoImagem));
    f.close();

    // A memory stream can seek, so the size probe in the stream overload works. Tipo is the
    // extension with its dot, such as ".bmp".
    std::istringstream ms(std::move(dados));
    CarregarImagem(ms, NomeImagem, Flipped, fs::path(ArquivoImagem).extension().string());
}

void TVornETQ::ApagarImagem(const std::string& NomeImagem) {
    GravarLog("- ApagarImagem:" + NomeImagem);
    AtivarSeNecessario();
    // The writer's delete command is narrowed with NativeStringToAnsi before it is sent.
    const std::string cmd = NativeStringToAnsi(fsETQ->ComandoApagarImagem(NomeImagem));
    GravarLog(cmd, true);
    fsDevice->EnviaString(cmd);
}

// ---- Colours and dimensions -------------------------------------------------------------------

void TVornETQ::DefinirCor(uint32_t FrenteCor, uint8_t FrenteOpacidade, uint32_t FundoCor,
                          uint8_t FundoOpacidade) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- DefinirCor:  Frente:" + Hex6(FrenteCor) + ", FrenteOpacidade:" + N(FrenteOpacidade) +
                   "  Fundo:" + Hex6(FundoCor) + ", FundoOpacidade:" + N(FundoOpacidade);
        });
    // The packed colour is set first and the opacity after it, on both the front and back colours
    // of the writer.
    fsETQ->CorFrente().SetColor(FrenteCor);
    fsETQ->CorFrente().SetOpacidade(FrenteOpacidade);
    fsETQ->CorFundo().SetColor(FundoCor);
    fsETQ->CorFundo().SetOpacidade(FundoOpacidade);
}

void TVornETQ::DefinirCor(uint8_t FrenteR, uint8_t FrenteG, uint8_t FrenteB, uint8_t FrenteOpacidade,
                          uint8_t FundoR, uint8_t FundoG, uint8_t FundoB, uint8_t FundoOpacidade) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- DefinirCor:  FrenteR:" + N(FrenteR) + ", FrenteG:" + N(FrenteG) +
                   ", FrenteB:" + N(FrenteB) + ", FrenteOpacidade:" + N(FrenteOpacidade) +
                   ", FundoR:" + N(FundoR) + ", FundoG:" + N(FundoG) + ", FundoB:" + N(FundoB) +
                   ", FundoOpacidade:" + N(FundoOpacidade);
        });
    TVornETQCor& frente = fsETQ->CorFrente();
    frente.SetR(FrenteR);
    frente.SetG(FrenteG);
    frente.SetB(FrenteB);
    frente.SetOpacidade(FrenteOpacidade);
    TVornETQCor& fundo = fsETQ->CorFundo();
    fundo.SetR(FundoR);
    fundo.SetG(FundoG);
    fundo.SetB(FundoB);
    fundo.SetOpacidade(FundoOpacidade);
}

void TVornETQ::DefinirCorPadrao() {
    // Four arguments pick the packed overload, and the typed braces match its parameters exactly.
    DefinirCor(uint32_t{0x000000}, uint8_t{255}, uint32_t{0xFFFFFF}, uint8_t{0});
}

void TVornETQ::DefinirDimensoes(int32_t Largura, int32_t Altura, int32_t EspacoEntreEtiquetas,
                                int32_t EspacoEsquerda) {
    if (LogLigado())
        GravarLogDe(*this, [&] {
            return "- DefinirDimensoes:  Largura:" + N(Largura) + ", Altura:" + N(Altura) +
                   ", EspacoEntreEtiquetas:" + N(EspacoEntreEtiquetas) +
                   ", EspacoEsquerda:" + N(EspacoEsquerda);
        });
    // The dimensions only reach the printer through the writer's later commands; nothing is
    // appended here.
    TVornETQDimensoes& d = fsETQ->Dimensoes();
    d.SetLargura(Largura);
    d.SetAltura(Altura);
    d.SetEspacoEntreEtiquetas(EspacoEntreEtiquetas);
    d.SetEspacoEsquerda(EspacoEsquerda);
}

// ---- Code pages and log -----------------------------------------------------------------------

uint16_t TVornETQ::GetNumeroPaginaDeCodigo(TVornETQPaginaCodigo APagCod) {
    switch (APagCod) {
    case pce437:
        return 437;
    case pce850:
        return 850;
    case pce852:
        return 852;
    case pce860:
        return 860;
    case pce1250:
        return 1250;
    case pce1252:
        return 1252;
    default:
        return 0;
    }
}

std::string TVornETQ::CodificarPaginaDeCodigo(const std::string& ATexto) const {
    const uint16_t cp = GetNumeroPaginaDeCodigo(PaginaDeCodigo());
    // With a known page the text is translated to it. Any other value strips the accents.
    if (cp != 0) return TranslateString(ATexto, cp, 0);
    return TiraAcentosAnsi(ATexto);
}

void TVornETQ::GravarLog(const std::string& aString, bool Traduz) {
    if (!LogLigado()) return; // nothing would receive the line: spare the translation of a large job
    const std::string linha = Traduz ? TranslateUnprintable(aString) : aString;
    bool tratado = false;
    // The handler sees the line first. Setting tratado keeps it out of the file.
    if (fsOnGravarLog) fsOnGravarLog(linha, tratado);
    // The time stamp has no year, unlike the activation banner's.
    if (!tratado) WriteLog(fsArqLOG, "-- " + FormatarDataHora("dd/mm hh:nn:ss:zzz") + " " + linha);
}
