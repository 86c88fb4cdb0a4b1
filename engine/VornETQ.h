#pragma once
// The label printer component. It holds the printer settings (most of them inside the current
// writer), one printer-language writer chosen by Modelo, one device through which bytes reach the
// printer, and the command list in which the command texts of one print job accumulate.
//
// A caller opens a label with IniciarEtiqueta, draws on it, closes it with FinalizarEtiqueta,
// repeats that for further labels and finally calls Imprimir, which closes the job, sends every
// accumulated command to the device in one write and empties the list. The component never formats
// a printer command itself: every command text comes from the writer. It decides the order of the
// texts, when they are sent, and keeps the label state:
//
//   idle      (neither flag)          the next opening text goes to the head of the list
//   open      (EtqInicializada)       a label is being drawn
//   finished  (EtqFinalizada)         a label was finished; its closing text is still owed
//   taken     (neither flag)          RetirarEtiquetasFinalizadas took the labels so far, the last
//                                     one closed: the job goes on with the next label
//
// The job is composed in one buffer as the printer will take it (VornETQCmdList.h): the writers of
// the printer languages write their commands straight into it, the command list is the positions
// of the commands in it, and Imprimir sends it as it is.
//
// Text parameters are UTF-8; command texts are byte strings in the printer's code page. Used from
// one thread at a time.

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "device/VornDevice.h"
#include "engine/VornETQClass.h" // also brings the free ConverterUnidade
#include "engine/VornETQTypes.h"
#include "util/VornUtilBase.h"
#include "util/VornUtilStrings.h"

// The log hook: receives the log line; setting Tratado keeps the line out of ArqLOG.
using TVornGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;

class TVornETQ {
public:
    TVornETQ();
    virtual ~TVornETQ();
    TVornETQ(const TVornETQ&) = delete;
    TVornETQ& operator=(const TVornETQ&) = delete;

    // ---- Settings kept in the writer (a model change carries only Temperatura, LimparMemoria,
    //      Avanco, Unidade, DPI and Velocidade over to the new writer). ----

    TVornETQPaginaCodigo PaginaDeCodigo() const { return fsETQ->PaginaDeCodigo(); }
    void SetPaginaDeCodigo(TVornETQPaginaCodigo v) { fsETQ->SetPaginaDeCodigo(v); }
    TVornETQUnidade Unidade() const { return fsETQ->Unidade(); }
    void SetUnidade(TVornETQUnidade v) { fsETQ->SetUnidade(v); }
    TVornETQBackFeed BackFeed() const { return fsETQ->BackFeed(); }
    void SetBackFeed(TVornETQBackFeed v) { fsETQ->SetBackFeed(v); }
    bool LimparMemoria() const { return fsETQ->LimparMemoria(); }
    void SetLimparMemoria(bool v) { fsETQ->SetLimparMemoria(v); }
    int32_t Temperatura() const { return fsETQ->Temperatura(); }
    void SetTemperatura(int32_t v) { fsETQ->SetTemperatura(v); }
    int32_t Velocidade() const { return fsETQ->Velocidade(); }
    void SetVelocidade(int32_t v) { fsETQ->SetVelocidade(v); }
    TVornETQOrigem Origem() const { return fsETQ->Origem(); }
    void SetOrigem(TVornETQOrigem v) { fsETQ->SetOrigem(v); }
    TVornETQDPI DPI() const { return fsETQ->DPI(); }
    void SetDPI(TVornETQDPI v) { fsETQ->SetDPI(v); }
    int32_t Avanco() const { return fsETQ->Avanco(); }
    void SetAvanco(int32_t v) { fsETQ->SetAvanco(v); }
    bool Guilhotina() const { return fsETQ->Guilhotina(); }
    void SetGuilhotina(bool v) { fsETQ->SetGuilhotina(v); }
    TVornETQDeteccaoEtiqueta DeteccaoEtiqueta() const { return fsETQ->DeteccaoEtiqueta(); }
    void SetDeteccaoEtiqueta(TVornETQDeteccaoEtiqueta v) { fsETQ->SetDeteccaoEtiqueta(v); }

    // ---- Settings kept in the component. ----

    TVornETQModelo Modelo() const { return fsModelo; }
    // Replaces the writer; fails with "Não é possível mudar o Modelo com VornETQ Ativo" while active
    // (setting the current model only logs).
    void SetModelo(TVornETQModelo Value);
    const std::string& ModeloStr() const { return fsETQ->ModeloStr(); }
    // Added to the horizontal coordinate of every drawing operation; in Unidade.
    int32_t MargemEsquerda() const { return fsMargemEsquerda; }
    void SetMargemEsquerda(int32_t v) { fsMargemEsquerda = v; }
    // The device's port ("LPT1" initially); the device trims and may normalise it.
    const std::string& Porta() const { return fsDevice->Porta(); }
    void SetPorta(const std::string& v) { fsDevice->SetPorta(v); }

    const TVornGravarLog& OnGravarLog() const { return fsOnGravarLog; }
    void SetOnGravarLog(TVornGravarLog v) { fsOnGravarLog = std::move(v); }
    // Log file; empty means none.
    const std::string& ArqLOG() const { return fsArqLOG; }
    void SetArqLOG(const std::string& v) { fsArqLOG = v; }

    TVornDevice& Device() { return *fsDevice; }
    TVornETQClass& ETQ() { return *fsETQ; }
    const TVornETQClass& ETQ() const { return *fsETQ; }
    TVornETQCmdList& ListaCmd() { return *fsListaCmd; }
    const TVornETQCmdList& ListaCmd() const { return *fsListaCmd; }
    bool EtqFinalizada() const { return fsEtqFinalizada; }
    bool EtqInicializada() const { return fsEtqInicializada; }

    // ---- Activation. ----

    // Writes the banner, lets the device detect a USB or serial label printer (a recognised
    // protocol number becomes Modelo) and activates the device; with an empty Porta the device is
    // left alone. Nothing when already active.
    void Ativar();
    void Desativar();
    void AtivarSeNecessario();
    bool Ativo() const { return fsAtivo; }
    void SetAtivo(bool v);

    // ---- Labels and jobs. ----

    void IniciarEtiqueta();
    // Marks the current label finished (opening one first when none is open) and records its copies
    // and advance; the closing text is added by the next IniciarEtiqueta or by Imprimir.
    void FinalizarEtiqueta(int32_t Copias = 1, int32_t AvancoEtq = 0);
    // Closes the job and sends it in one write. The command list and the label state are reset
    // whatever happens once activation succeeded.
    void Imprimir(int32_t Copias = 1, int32_t AvancoEtq = 0);
    // A long run sent in pieces that end at label boundaries: while a label is finished, adds its
    // owed closing text now and returns every byte composed so far with the line end after it, as
    // the single job would hold them at that place (line ends as the printer takes them). The
    // command list is left empty and the next IniciarEtiqueta opens a label of the same job (no
    // closing text owed, nothing put at the head); Imprimir at the end sends the rest (with no label
    // after the last piece, only the memory-clear text), so the pieces and that rest are, byte for
    // byte, the job one Imprimir would have sent. Copias and AvancoEtq of that Imprimir no longer
    // reach the labels already taken. Fails with "Nenhuma etiqueta finalizada para retirar" when no
    // label is finished.
    std::string RetirarEtiquetasFinalizadas();

    // ---- Drawing operations: each appends the writer's command to the list. Coordinates and sizes
    //      are in Unidade; MargemEsquerda is added to Horizontal. ----

    // Texto is narrowed to Windows-1252 and encoded for PaginaDeCodigo before the writer gets it.
    void ImprimirTexto(TVornETQOrientacao Orientacao, const std::string& Fonte, int32_t MultiplicadorH,
                       int32_t MultiplicadorV, int32_t Vertical, int32_t Horizontal, const std::string& Texto,
                       int32_t SubFonte, bool ImprimirReverso);
    // Fonte 0..9 becomes "0".."9", 10..35 "A".."Z".
    void ImprimirTexto(TVornETQOrientacao Orientacao, int32_t Fonte, int32_t MultiplicadorH,
                       int32_t MultiplicadorV, int32_t Vertical, int32_t Horizontal, const std::string& Texto,
                       int32_t SubFonte, bool ImprimirReverso);
    // The kind goes through the writer's ConverterTipoBarras; a kind the writer lacks fails with
    // "Código <kind>não suportado por: <ModeloStr>".
    void ImprimirBarras(TVornETQOrientacao Orientacao, TVornTipoCodBarra TipoBarras,
                        int32_t LarguraBarraLarga, int32_t LarguraBarraFina, int32_t Vertical,
                        int32_t Horizontal, const std::string& Texto, int32_t AlturaCodBarras,
                        TVornETQBarraExibeCodigo ExibeCodigo);
    // TipoBarras is the language's own code.
    void ImprimirBarras(TVornETQOrientacao Orientacao, const std::string& TipoBarras,
                        int32_t LarguraBarraLarga, int32_t LarguraBarraFina, int32_t Vertical,
                        int32_t Horizontal, const std::string& Texto, int32_t AlturaCodBarras,
                        TVornETQBarraExibeCodigo ExibeCodigo);
    // Widths as texts: digits are read as a decimal number (0 when it does not fit), any other text
    // counts by its first character in capitals minus 55 ("A" 10, "B" 11; an empty text is "A").
    void ImprimirBarras(TVornETQOrientacao Orientacao, const std::string& TipoBarras,
                        const std::string& LarguraBarraLarga, const std::string& LarguraBarraFina,
                        int32_t Vertical, int32_t Horizontal, const std::string& Texto,
                        int32_t AlturaCodBarras, TVornETQBarraExibeCodigo ExibeCodigo);
    // Texto (UTF-8) in the form the drawing operations print as exactly those characters (the
    // writer's TextoLiteral). Data a caller does not control goes through it: the EPL2 writer takes a
    // text that begins with a double quote as already quoted, and a product description may begin
    // with one.
    std::string TextoLiteral(const std::string& Texto) const { return fsETQ->TextoLiteral(Texto); }
    // Tipo is clamped to 1..2 and LarguraModulo raised to at least 1.
    void ImprimirQRCode(int32_t Vertical, int32_t Horizontal, const std::string& Texto, int32_t LarguraModulo,
                        int32_t ErrorLevel, int32_t Tipo);
    void ImprimirLinha(int32_t Vertical, int32_t Horizontal, int32_t Largura, int32_t Altura);
    void ImprimirCaixa(int32_t Vertical, int32_t Horizontal, int32_t Largura, int32_t Altura,
                       int32_t EspessuraVertical, int32_t EspessuraHorizontal, int32_t Canto);
    void ImprimirImagem(int32_t MultiplicadorImagem, int32_t Vertical, int32_t Horizontal,
                        const std::string& NomeImagem);
    void ComandoGravaRFIDHexaDecimal(const std::string& aValue);
    void ComandoGravaRFIDASCII(const std::string& aValue);

    // ---- Stored images: sent to the device at once, outside the command list. ----

    // The writer may replace NomeImagem with its normalised form.
    void CarregarImagem(std::istream& aStream, std::string& NomeImagem, bool Flipped,
                        const std::string& Tipo);
    // Tipo is the file's extension with its dot; fails with "Arquivo <name> não encontrado".
    void CarregarImagem(const std::string& ArquivoImagem, std::string& NomeImagem, bool Flipped);
    void ApagarImagem(const std::string& NomeImagem);

    // ---- Colours and dimensions of the writer (no command text). ----

    void DefinirCor(uint32_t FrenteCor, uint8_t FrenteOpacidade, uint32_t FundoCor, uint8_t FundoOpacidade);
    void DefinirCor(uint8_t FrenteR, uint8_t FrenteG, uint8_t FrenteB, uint8_t FrenteOpacidade,
                    uint8_t FundoR, uint8_t FundoG, uint8_t FundoB, uint8_t FundoOpacidade);
    // Black at opacity 255 in front, white at opacity 0 behind.
    void DefinirCorPadrao();
    void DefinirDimensoes(int32_t Largura, int32_t Altura, int32_t EspacoEntreEtiquetas,
                          int32_t EspacoEsquerda);

    // ---- Code pages and log. ----

    // 437, 850, 852, 860, 1250, 1252; 0 for pceNone and anything else.
    static uint16_t GetNumeroPaginaDeCodigo(TVornETQPaginaCodigo APagCod);
    // Windows-1252 bytes -> the printer's code page, or plain ASCII without accents for pceNone.
    std::string CodificarPaginaDeCodigo(const std::string& ATexto) const;
    // One log line: aString (with control bytes by name when Traduz) goes to OnGravarLog and, unless
    // the handler took it, to ArqLOG as "-- dd/mm hh:nn:ss:zzz " + aString.
    void GravarLog(const std::string& aString, bool Traduz = false);

protected:
    // Creates the writer of a model; a model without a writer of its own gets the base writer.
    virtual std::unique_ptr<TVornETQClass> CriarETQClass(TVornETQModelo AModelo);

private:
    bool LogLigado() const { return fsOnGravarLog || !fsArqLOG.empty(); }
    void Adicionar(std::string_view ACmd) { fsListaCmd->Add(ACmd); }
    // Both ImprimirTexto: the font as its text.
    void EscreverTexto(TVornETQOrientacao Orientacao, std::string_view Fonte, int32_t MultiplicadorH,
                       int32_t MultiplicadorV, int32_t Vertical, int32_t Horizontal, const std::string& Texto,
                       int32_t SubFonte, bool ImprimirReverso);
    void ZerarEstadoEtiqueta();
    // The writer's closing text for the finished label, as an entry of its own.
    void AdicionarFecho();
    // The job's bytes with the writer's line ends, the list emptied.
    std::string RetirarJob();

    int32_t fsMargemEsquerda = 0;
    bool fsEtqFinalizada = false;
    bool fsEtqInicializada = false;
    int32_t fsCopias = 1;
    int32_t fsAvancoEtq = 0;
    TVornGravarLog fsOnGravarLog;
    TVornETQModelo fsModelo = etqNenhum;
    std::unique_ptr<TVornETQCmdList> fsListaCmd;
    std::unique_ptr<TVornDevice> fsDevice;
    std::unique_ptr<TVornETQClass> fsETQ;
    std::string fsArqLOG;
    bool fsAtivo = false;
    bool fsEtqRetirada = false;
    // The table of the code page of the texts drawn last.
    uint16_t fsPaginaDaTabela = 0;
    const TVornTabelaAnsi* fsTabela = nullptr;
};
