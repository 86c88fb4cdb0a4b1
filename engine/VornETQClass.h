#pragma once
// The base of the printer-language writers. A writer turns one request of the label printer
// component into the command text of one printer language; it never talks to the device and keeps
// no job state beyond its settings, colours and label dimensions.
//
// The base is a usable writer in its own right (the component holds it while no model is chosen):
// it emits no setting commands and fails every drawing operation as not implemented.
//
// Command texts ("bytes" below) are byte strings, one byte per character in the printer's code
// page; every other string is UTF-8 text.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "device/VornDeviceTypes.h"
#include "engine/VornETQCmdList.h"
#include "engine/VornETQTypes.h"
#include "util/VornUtilStrings.h"

class TVornETQ;

// A colour with opacity. Color holds red in bits 0-7, green in bits 8-15, blue in bits 16-23.
class TVornETQCor {
public:
    TVornETQCor() { Clear(); }

    uint32_t Color() const { return fColor; }
    // Stores the number and takes R, G and B from its bytes 0, 1 and 2 (byte 3 stays in Color only).
    void SetColor(uint32_t AValue);
    uint8_t R() const { return fR; }
    uint8_t G() const { return fG; }
    uint8_t B() const { return fB; }
    // Each stores its component and recomputes Color as B * 65536 + G * 256 + R.
    void SetR(uint8_t AValue);
    void SetG(uint8_t AValue);
    void SetB(uint8_t AValue);
    uint8_t Opacidade() const { return fOpacidade; }
    void SetOpacidade(uint8_t AValue) { fOpacidade = AValue; }

    // Black, transparent.
    void Clear();

private:
    void RecomputeColor() { fColor = uint32_t(fB) * 65536u + uint32_t(fG) * 256u + uint32_t(fR); }

    uint8_t fB = 0;
    uint32_t fColor = 0;
    uint8_t fG = 0;
    uint8_t fOpacidade = 0;
    uint8_t fR = 0;
};

// Label dimensions in the component's unit; -1 means not set (writers emit only values above 0).
class TVornETQDimensoes {
public:
    TVornETQDimensoes() { Clear(); }

    int32_t Altura() const { return fAltura; }
    void SetAltura(int32_t v) { fAltura = v; }
    int32_t EspacoEsquerda() const { return fEspacoEsquerda; }
    void SetEspacoEsquerda(int32_t v) { fEspacoEsquerda = v; }
    int32_t EspacoEntreEtiquetas() const { return fEspacoEntreEtiquetas; }
    void SetEspacoEntreEtiquetas(int32_t v) { fEspacoEntreEtiquetas = v; }
    int32_t Largura() const { return fLargura; }
    void SetLargura(int32_t v) { fLargura = v; }

    void Clear() { fAltura = fEspacoEsquerda = fEspacoEntreEtiquetas = fLargura = -1; }

private:
    int32_t fAltura = -1;
    int32_t fEspacoEsquerda = -1;
    int32_t fEspacoEntreEtiquetas = -1;
    int32_t fLargura = -1;
};

// Converts ValorEntrada from UnidadeEntrada to UnidadeSaida at the resolution DPI (203 dots per inch
// for dpi203 and any value outside the enumeration), unrounded. Equal units return the value
// unchanged. A tenth of a millimetre is 0.1 mm, in both directions.
double ConverterUnidade(TVornETQUnidade UnidadeEntrada, double ValorEntrada, TVornETQUnidade UnidadeSaida,
                        TVornETQDPI DPI);

class TVornETQClass {
public:
    // Fails with "Essa Classe deve ser instanciada por TVornETQ" when AOwner is null.
    explicit TVornETQClass(TVornETQ* AOwner);
    TVornETQClass(const TVornETQClass&) = delete;
    TVornETQClass& operator=(const TVornETQClass&) = delete;

    // ---- The virtual operations, in their fixed order. ----

    // AValue from Unidade to UnidadeSaida at DPI, rounded half to even; unchanged when the units are
    // equal.
    virtual int32_t ConverterUnidade(TVornETQUnidade UnidadeSaida, int32_t AValue);
    virtual std::string ComandoAbertura();
    virtual std::string ComandoBackFeed();
    virtual std::string ComandoDeteccao();
    virtual std::string ComandoGuilhotina();
    virtual std::string ComandoDimensoes();
    virtual std::string ComandoUnidade();
    virtual std::string ComandoTemperatura();
    virtual std::string ComandoPaginaDeCodigo();
    virtual std::string ComandoResolucao();
    virtual std::string ComandoOrigemCoordenadas();
    virtual std::string ComandoVelocidade();
    // 1 gives "M", 2 "Q", 3 "H", anything else "L".
    virtual std::string ConverterQRCodeErrorLevel(int32_t aErrorLevel);
    // Post-processing of a whole job: every line break becomes one LF (ChangeLineBreak).
    virtual std::string TratarComandoAntesDeEnviar(const std::string& aCmd);
    virtual std::string ComandoLimparMemoria();
    // Checks the copies limit; writers call this base before building their own text.
    virtual std::string ComandoCopias(int32_t NumCopias);
    virtual std::string ComandoImprimir();
    virtual std::string ComandoAvancarEtiqueta(int32_t aAvancoEtq);
    // The opening text of a label: back-feed, opening, detection, cutter, dimensions, unit, memory
    // clear (when LimparMemoria), temperature, resolution, origin, speed, code page (when one is
    // set); empty pieces skipped, CR LF between the others.
    virtual std::string ComandosIniciarEtiqueta();
    // The closing text of a label: copies (0 or less become 1), print, advance (0 or less becomes
    // Avanco).
    virtual std::string ComandosFinalizarEtiqueta(int32_t NumCopias, int32_t aAvancoEtq);
    // aTexto is already encoded for the printer's code page (bytes).
    virtual std::string ComandoImprimirTexto(TVornETQOrientacao aOrientacao, const std::string& aFonte,
                                             int32_t aMultHorizontal, int32_t aMultVertical,
                                             int32_t aVertical, int32_t aHorizontal,
                                             const std::string& aTexto, int32_t aSubFonte,
                                             bool aImprimirReverso);
    // The language's code of a bar code kind; empty when the language lacks it. The base gives the
    // ordinal in decimal.
    virtual std::string ConverterTipoBarras(TVornTipoCodBarra TipoBarras);
    virtual std::string ComandoImprimirBarras(TVornETQOrientacao aOrientacao, const std::string& aTipoBarras,
                                              int32_t aBarraLarga, int32_t aBarraFina, int32_t aVertical,
                                              int32_t aHorizontal, const std::string& aTexto,
                                              int32_t aAlturaBarras, TVornETQBarraExibeCodigo aExibeCodigo);
    virtual std::string ComandoImprimirQRCode(int32_t aVertical, int32_t aHorizontal,
                                              const std::string& aTexto, int32_t aLarguraModulo,
                                              int32_t aErrorLevel, int32_t aTipo);
    virtual std::string ComandoImprimirLinha(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                             int32_t aAltura);
    virtual std::string ComandoImprimirCaixa(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                             int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal,
                                             int32_t aCanto);
    virtual std::string ComandoImprimirImagem(int32_t aMultImagem, int32_t aVertical, int32_t aHorizontal,
                                              const std::string& aNomeImagem);
    // May replace aNomeImagem (writers normalise image names). aTipo is the image kind as given,
    // for example a file extension with its dot.
    virtual std::string ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem, bool aFlipped,
                                              const std::string& aTipo);
    // Returns text (UTF-8); the component narrows it to bytes.
    virtual std::string ComandoApagarImagem(const std::string& NomeImagem);
    virtual std::string ComandoGravaRFIDHexaDecimal(const std::string& aValue);
    virtual std::string ComandoGravaRFIDASCII(const std::string& aValue);
    // The form of a text (UTF-8) that the drawing operations print as exactly those characters,
    // whatever they are: for data a caller does not control (a store's product data), where a
    // language gives some texts a meaning of their own. The base returns it unchanged.
    virtual std::string TextoLiteral(const std::string& aTexto);

    // ---- Writing a job straight into its buffer. ----
    //
    // The component writes every label through these. A language writer composes its commands
    // straight into the job's buffer with the line end QuebraDeLinha gives; the base, and any
    // writer derived from a language writer (which may replace any of the operations above),
    // writes the texts of the operations above, so every command stays what its operation says.

    // The line end a writer writes its commands with, when its TratarComandoAntesDeEnviar does
    // nothing but make every line break of a job that line end: the job then goes out as written.
    // Empty (the base) means the job is held with CR LF and goes through TratarComandoAntesDeEnviar.
    virtual std::string_view QuebraDeLinha() const;
    // Builds and checks the opening text of a label, before anything of the label is written;
    // EscreverIniciarEtiqueta then writes it.
    virtual void PrepararIniciarEtiqueta();
    virtual void EscreverIniciarEtiqueta(TVornETQSaida& aSaida);
    virtual void EscreverFinalizarEtiqueta(TVornETQSaida& aSaida, int32_t NumCopias, int32_t aAvancoEtq);
    // Between two labels of a run: the closing text of the label just finished (NumCopias,
    // aAvancoEtq) followed by the opening text of the next, each with the line end of aSaida, exactly
    // as EscreverFinalizarEtiqueta then PrepararIniciarEtiqueta and EscreverIniciarEtiqueta would
    // write them. Given only while both texts are kept and follow from the settings as they are now,
    // and both were last written for such an output; otherwise nullptr, and the caller goes through
    // those three operations (which keep the texts again for the next label).
    struct TMoldura {
        // Both texts, each with its line end, padded to whole blocks of 16 bytes.
        std::string Blocos;
        size_t Tamanho = 0;
        // The closing text's bytes, its line end included: the opening text begins there.
        size_t TamanhoFecho = 0;
    };
    const TMoldura* MolduraEntreEtiquetas(const TVornETQSaida& aSaida, int32_t NumCopias,
                                          int32_t aAvancoEtq) {
        if (!(fFecho.Valido && fAbertura.Valido && fFecho.Copias == NumCopias &&
              fFecho.Avanco == aAvancoEtq && ConfiguracaoIgual(fAbertura.Config)))
            return nullptr;
        if (fMolduraVersao != fVersaoGuardados || !fMolduraQuebra.EscritoPara(aSaida))
            return MontarMoldura(aSaida);
        return &fMoldura;
    }
    // aTexto: the text with the table that gives the bytes the Comando operation takes (a drawn
    // text's table is its code page's, a bar code's the host ANSI code page's, whose operation takes
    // the text itself); aFonte and aTipoBarras as their operations take them.
    virtual void EscreverImprimirTexto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                       std::string_view aFonte, int32_t aMultHorizontal,
                                       int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
                                       const TVornTextoImpressora& aTexto, int32_t aSubFonte,
                                       bool aImprimirReverso);
    virtual void EscreverImprimirBarras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                        std::string_view aTipoBarras, int32_t aBarraLarga, int32_t aBarraFina,
                                        int32_t aVertical, int32_t aHorizontal,
                                        const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                                        TVornETQBarraExibeCodigo aExibeCodigo);
    virtual void EscreverImprimirLinha(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                       int32_t aLargura, int32_t aAltura);
    virtual void EscreverImprimirCaixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                       int32_t aLargura, int32_t aAltura, int32_t aEspVertical,
                                       int32_t aEspHorizontal, int32_t aCanto);

    virtual ~TVornETQClass() = default;

    // ---- Helpers for the writers. ----

    // Fails with "Metodo: " + aNomeMetodo + " não implementada em: " + ModeloStr.
    [[noreturn]] void ErroNaoImplementado(const std::string& aNomeMetodo) const;
    // Appends ACmd to ACmdList, with CR LF between when ACmdList was not empty; an empty ACmd adds
    // nothing.
    static void AdicionarComandos(const std::string& ACmd, std::string& ACmdList);
    // Field data as the printer must take it: every control byte (below 32, and DEL) becomes a space,
    // so no byte of a text can end its record or field or start a command of the language.
    static std::string ControlesComoEspaco(std::string aBytes);
    // ConverterUnidade(etqDots, AValue) of the base, without its call: the factor of the unit and
    // resolution is a constant, and the rounding (half to even, saturated) is the same.
    int32_t Pontos(int32_t AValue) const {
        switch (fUnidade) {
        case etqDots:
            return AValue;
        case etqMilimetros:
            return ArredondarPar(AValue * PontosPorMilimetro());
        case etqDecimoDeMilimetros:
            return ArredondarPar((AValue / 10.0) * PontosPorMilimetro());
        case etqPolegadas:
            return ArredondarPar(AValue * (fDPI == dpi300 ? 300.0 : fDPI == dpi600 ? 600.0 : 203.0));
        }
        return ArredondarPar(
            ::ConverterUnidade(fUnidade, AValue, etqDots, fDPI)); // fails for a unit of no kind
    }
    // Rounds half to even, saturated to the 32-bit range (RoundHalfEvenInt32).
    static int32_t ArredondarPar(double AValue) {
        // Inside the range the processor's conversion rounds half to even by itself (the default
        // rounding mode); outside it, and for NaN, the general routine saturates.
        if (!(AValue > -2147483648.5 && AValue < 2147483647.5)) return ArredondarForaDaFaixa(AValue);
#if defined(__SSE2__)
        return _mm_cvtsd_si32(_mm_set_sd(AValue));
#else
        return static_cast<int32_t>(std::nearbyint(AValue));
#endif
    }
    static int32_t ArredondarForaDaFaixa(double AValue);
    // Fails with "NumCopias deve ser de 1 a " + the limit when NumCopias is outside 1..limit.
    void VerificarLimiteCopias(int32_t NumCopias) const;
    // The check that an uploaded image has the kind it claims: TipoImg exactly "PCX", "PNG" or
    // "BMP" requires a monochrome file of that kind; any other TipoImg passes untested.
    void VerificarConteudoETipoImagemMono(std::istream& ImgStream, const std::string& TipoImg) const;

    // ---- Settings. ----

    const std::string& ModeloStr() const {
        return fpModeloStr;
    }
    int32_t LimiteCopias() const {
        return fpLimiteCopias;
    }
    TVornETQ* Owner() const {
        return fpOwner;
    }

    TVornETQPaginaCodigo PaginaDeCodigo() const {
        return fPaginaDeCodigo;
    }
    void SetPaginaDeCodigo(TVornETQPaginaCodigo v) {
        fPaginaDeCodigo = v;
    }
    int32_t Temperatura() const {
        return fTemperatura;
    }
    void SetTemperatura(int32_t v) {
        fTemperatura = v;
    }
    int32_t Velocidade() const {
        return fVelocidade;
    }
    void SetVelocidade(int32_t v) {
        fVelocidade = v;
    }
    TVornETQBackFeed BackFeed() const {
        return fBackFeed;
    }
    void SetBackFeed(TVornETQBackFeed v) {
        fBackFeed = v;
    }
    bool LimparMemoria() const {
        return fLimparMemoria;
    }
    void SetLimparMemoria(bool v) {
        fLimparMemoria = v;
    }
    TVornETQUnidade Unidade() const {
        return fUnidade;
    }
    void SetUnidade(TVornETQUnidade v) {
        fUnidade = v;
    }
    TVornETQOrigem Origem() const {
        return fOrigem;
    }
    void SetOrigem(TVornETQOrigem v) {
        fOrigem = v;
    }
    int32_t Avanco() const {
        return fAvanco;
    }
    void SetAvanco(int32_t v) {
        fAvanco = v;
    }
    bool Guilhotina() const {
        return fGuilhotina;
    }
    void SetGuilhotina(bool v) {
        fGuilhotina = v;
    }
    TVornETQDPI DPI() const {
        return fDPI;
    }
    void SetDPI(TVornETQDPI v) {
        fDPI = v;
    }
    TVornETQDeteccaoEtiqueta DeteccaoEtiqueta() const {
        return fDeteccaoEtiqueta;
    }
    void SetDeteccaoEtiqueta(TVornETQDeteccaoEtiqueta v) {
        fDeteccaoEtiqueta = v;
    }

    TVornETQCor& CorFrente() {
        return fCorFrente;
    }
    const TVornETQCor& CorFrente() const {
        return fCorFrente;
    }
    TVornETQCor& CorFundo() {
        return fCorFundo;
    }
    const TVornETQCor& CorFundo() const {
        return fCorFundo;
    }
    TVornETQDimensoes& Dimensoes() {
        return fDimensoes;
    }
    const TVornETQDimensoes& Dimensoes() const {
        return fDimensoes;
    }

protected:
    // Whether this object is exactly of the language writer's own class (a derived writer gets the
    // base's way of writing, through the operations it may replace). An object asks it of one class
    // only, its own language's, so the answer is kept.
    template <class TLinguagem> bool DaClasse() const {
        if (fDaClasse < 0) fDaClasse = typeid(*this) == typeid(TLinguagem);
        return fDaClasse != 0;
    }
    // Whether a label's opening and closing texts follow from the settings alone, so that they are
    // built once and written again while the settings stay (the language writers, for their own
    // class).
    virtual bool TextosDasConfiguracoes() const {
        return false;
    }

    // The table with every control byte of its result made a space (ControlesComoEspaco); kept for
    // the few tables a run uses (a text's code page, the bar codes' host code page).
    const TVornTabelaAnsi& SemControles(const TVornTabelaAnsi& ATabela) {
        return SemControlesDe(ATabela).Tabela;
    }
    // The bytes of aTexto through SemControles(*aTexto.Tabela), at most aMaximo of them, written at p
    // (which has room for them); returns the end. A run of printable ASCII that the table keeps as
    // it is (as every code page does) is copied eight bytes at a time.
    char* BytesSemControles(char* p, const TVornTextoImpressora& aTexto, size_t aMaximo = SIZE_MAX) {
        const TSemControles& t = SemControlesDe(*aTexto.Tabela);
        if (aMaximo >= aTexto.Texto.size()) return aTexto.Escrever(p, t.Tabela, t.AsciiIgual);
        return BytesAte(p, aTexto, t.Tabela, aMaximo);
    }
    // Dots per millimetre at DPI, computed as ConverterUnidade computes it.
    double PontosPorMilimetro() const {
        constexpr double k203 = 203.0 / 2.54 / 10.0, k300 = 300.0 / 2.54 / 10.0, k600 = 600.0 / 2.54 / 10.0;
        return fDPI == dpi300 ? k300 : fDPI == dpi600 ? k600 : k203;
    }

    bool fLimparMemoria = true;
    TVornETQOrigem fOrigem = ogNone;
    TVornETQDeteccaoEtiqueta fDeteccaoEtiqueta = mdeGap;
    TVornETQBackFeed fBackFeed = bfNone;
    bool fGuilhotina = false;
    TVornETQPaginaCodigo fPaginaDeCodigo = pceNone;
    TVornETQUnidade fUnidade = etqDecimoDeMilimetros;
    int32_t fTemperatura = 10;
    int32_t fVelocidade = -1;
    TVornETQDPI fDPI = dpi203;
    int32_t fAvanco = 0;
    TVornETQCor fCorFrente;
    TVornETQCor fCorFundo;
    TVornETQDimensoes fDimensoes;
    // Writers set these two (and, where their language needs it, fUnidade) in their constructor.
    std::string fpModeloStr = "Não Definida";
    TVornETQ* fpOwner;
    int32_t fpLimiteCopias = 999;

private:
    // Everything a label's opening and closing texts are made of.
    struct TConfiguracao {
        bool LimparMemoria, Guilhotina;
        TVornETQOrigem Origem;
        TVornETQDeteccaoEtiqueta Deteccao;
        TVornETQBackFeed BackFeed;
        TVornETQPaginaCodigo Pagina;
        TVornETQUnidade Unidade;
        TVornETQDPI DPI;
        int32_t Temperatura, Velocidade, Avanco, Largura, Altura, EspacoEntre, EspacoEsquerda;
        bool operator==(const TConfiguracao&) const = default;
    };
    TConfiguracao Configuracao() const;
    // Configuracao() == c, read straight from the settings.
    bool ConfiguracaoIgual(const TConfiguracao& c) const {
        return c.LimparMemoria == fLimparMemoria && c.Guilhotina == fGuilhotina && c.Origem == fOrigem &&
               c.Deteccao == fDeteccaoEtiqueta && c.BackFeed == fBackFeed && c.Pagina == fPaginaDeCodigo &&
               c.Unidade == fUnidade && c.DPI == fDPI && c.Temperatura == fTemperatura &&
               c.Velocidade == fVelocidade && c.Avanco == fAvanco && c.Largura == fDimensoes.Largura() &&
               c.Altura == fDimensoes.Altura() && c.EspacoEntre == fDimensoes.EspacoEntreEtiquetas() &&
               c.EspacoEsquerda == fDimensoes.EspacoEsquerda();
    }
    // A text of the label frame as its operation gave it, and as it was last written (with the
    // line end of that output).
    struct TTextoGuardado {
        bool Valido = false;
        TConfiguracao Config{};
        int32_t Copias = 0, Avanco = 0;
        std::string Texto;
        std::string Escrito;
        // Escrito's bytes: the rest is padding.
        size_t TamanhoEscrito = 0;
        // The line end of the output Escrito was written for; 0 for none yet.
        char QuebraEscrita[2] = {0, 0};
        uint8_t TamanhoQuebra = 0;
        bool Convertido = false;
        bool EscritoPara(const TVornETQSaida& s) const {
            const std::string_view q = s.Quebra();
            return TamanhoQuebra == q.size() && QuebraEscrita[0] == q[0] &&
                   (q.size() < 2 || QuebraEscrita[1] == q[1]) && Convertido == s.ConverteQuebras();
        }
    };
    void EscreverGuardado(TVornETQSaida& aSaida, TTextoGuardado& aGuardado);
    const TMoldura* MontarMoldura(const TVornETQSaida& aSaida);

    TTextoGuardado fAbertura, fFecho;
    // Counts the changes of fAbertura and fFecho (their texts or the bytes written of them): fMoldura
    // holds both as they were at fMolduraVersao, written for the output fMolduraQuebra describes.
    uint64_t fVersaoGuardados = 1;
    uint64_t fMolduraVersao = 0;
    TMoldura fMoldura;
    TTextoGuardado fMolduraQuebra;
    mutable int8_t fDaClasse = -1;
    struct TSemControles {
        const TVornTabelaAnsi* Origem = nullptr;
        TVornTabelaAnsi Tabela{};
        // Every byte from 32 to 126 is itself in Tabela.
        bool AsciiIgual = false;
    };
    const TSemControles& SemControlesDe(const TVornTabelaAnsi& ATabela) {
        for (const TSemControles& t : fSemControles)
            if (t.Origem == &ATabela) return t;
        return NovaSemControles(ATabela);
    }
    const TSemControles& NovaSemControles(const TVornTabelaAnsi& ATabela);
    // BytesSemControles of a text that may give more than aMaximo bytes.
    static char* BytesAte(char* p, const TVornTextoImpressora& aTexto, const TVornTabelaAnsi& aTabela,
                          size_t aMaximo);
    std::array<TSemControles, 4> fSemControles{};
    size_t fProximaSemControles = 0;
};
