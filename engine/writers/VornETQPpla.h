#pragma once
// The writer for PPLA printers. Like every writer it only builds command text.
//
// PPLA has system commands, which begin with the control byte STX (0x02), and label-format records,
// which do not. Records have fixed-width numeric fields: every number is written as decimal digits
// left-filled with zeros to its width. Lengths are in PPLA units: tenths of a millimetre in metric
// mode, hundredths of an inch in inch mode (ComandoUnidade chooses the mode from Unidade).
//
// The whole job is sent with lone CRs as line breaks. ComandoImprimirTexto receives its text already
// encoded for the printer; every other text parameter is UTF-8 and is narrowed to Windows-1252 here.
//
// A record's data runs to the line end and the language has no escape in it: a control byte in the
// data of a text, bar code or QR code (a CR would end the record, an STX start a system command) is
// sent as a space.

#include <cstdint>
#include <istream>
#include <string>

#include "engine/VornETQClass.h"
#include "util/VornUtilStrings.h"

class TVornETQPpla : public TVornETQClass {
public:
    explicit TVornETQPpla(TVornETQ* AOwner);

    // ---- Label frame and settings. ----
    std::string ComandoAbertura() override;
    std::string ComandoGuilhotina() override;
    std::string ComandoUnidade() override;
    // Temperatura 0..20; nothing for 0.
    std::string ComandoTemperatura() override;
    std::string ComandoPaginaDeCodigo() override;
    std::string ComandoResolucao() override;
    // Velocidade up to 4; nothing for 0 and below.
    std::string ComandoVelocidade() override;
    // Every line break of the job becomes a lone CR.
    std::string TratarComandoAntesDeEnviar(const std::string& aCmd) override;
    std::string ComandoLimparMemoria() override;
    std::string ComandoCopias(int32_t NumCopias) override;
    std::string ComandoImprimir() override;
    std::string ComandoAvancarEtiqueta(int32_t aAvancoEtq) override;
    // aAvancoEtq must lie in 0..779: the printer always gets the advance plus 220, so the writer's
    // own Avanco is never consulted.
    std::string ComandosFinalizarEtiqueta(int32_t NumCopias, int32_t aAvancoEtq) override;

    // ---- Label elements. ----
    // Switches the printer's reverse mode first (A5 on, A1 off) when it differs from the mode last
    // sent; that mode is remembered for as long as the writer lives.
    std::string ComandoImprimirTexto(TVornETQOrientacao aOrientacao, const std::string& aFonte,
                                     int32_t aMultHorizontal, int32_t aMultVertical, int32_t aVertical,
                                     int32_t aHorizontal, const std::string& aTexto, int32_t aSubFonte,
                                     bool aImprimirReverso) override;
    std::string ConverterTipoBarras(TVornTipoCodBarra TipoBarras) override;
    std::string ComandoImprimirBarras(TVornETQOrientacao aOrientacao, const std::string& aTipoBarras,
                                      int32_t aBarraLarga, int32_t aBarraFina, int32_t aVertical,
                                      int32_t aHorizontal, const std::string& aTexto, int32_t aAlturaBarras,
                                      TVornETQBarraExibeCodigo aExibeCodigo) override;
    std::string ComandoImprimirQRCode(int32_t aVertical, int32_t aHorizontal, const std::string& aTexto,
                                      int32_t aLarguraModulo, int32_t aErrorLevel, int32_t aTipo) override;
    // Line and box sizes and thicknesses are PPLA units as given; only the position is converted.
    std::string ComandoImprimirLinha(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                     int32_t aAltura) override;
    std::string ComandoImprimirCaixa(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                     int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal,
                                     int32_t aCanto) override;
    std::string ComandoImprimirImagem(int32_t aMultImagem, int32_t aVertical, int32_t aHorizontal,
                                      const std::string& aNomeImagem) override;
    // Upload of a monochrome BMP (as hexadecimal rows), a monochrome PCX, or an IMG or HEX file as it
    // is. The kind is the last three characters of aTipo (BMP when empty). A flipped image takes the
    // upper-case format letter. aNomeImagem receives the adjusted name.
    std::string ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem, bool aFlipped,
                                      const std::string& aTipo) override;
    // "*" deletes every stored image.
    std::string ComandoApagarImagem(const std::string& NomeImagem) override;

    // ---- Writing a job straight into its buffer (lone CRs). ----
    std::string_view QuebraDeLinha() const override;
    void EscreverImprimirTexto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aFonte,
                               int32_t aMultHorizontal, int32_t aMultVertical, int32_t aVertical,
                               int32_t aHorizontal, const TVornTextoImpressora& aTexto, int32_t aSubFonte,
                               bool aImprimirReverso) override;
    void EscreverImprimirBarras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                std::string_view aTipoBarras, int32_t aBarraLarga, int32_t aBarraFina,
                                int32_t aVertical, int32_t aHorizontal, const TVornTextoImpressora& aTexto,
                                int32_t aAlturaBarras, TVornETQBarraExibeCodigo aExibeCodigo) override;
    void EscreverImprimirLinha(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                               int32_t aLargura, int32_t aAltura) override;
    void EscreverImprimirCaixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                               int32_t aLargura, int32_t aAltura, int32_t aEspVertical,
                               int32_t aEspHorizontal, int32_t aCanto) override;

    // ---- Converters. ----

    using TVornETQClass::ConverterUnidade;
    // A length in Unidade -> PPLA units (dots become whole millimetres first), saturated to 32 bits.
    int32_t ConverterUnidade(int32_t AValue) {
        switch (fUnidade) {
        case etqDecimoDeMilimetros:
            return AValue;
        case etqMilimetros:
            return Saturar(int64_t(AValue) * 10);
        case etqPolegadas:
            return Saturar(int64_t(AValue) * 100);
        case etqDots:
            // Dots go through whole millimetres, so the result is always a multiple of ten.
            return Saturar(int64_t(ConverterUnidade(etqMilimetros, AValue)) * 10);
        }
        return AValue;
    }
    // Row then column, 4 digits each, both 0..9999 after conversion.
    std::string ConverterCoordenadas(int32_t aVertical, int32_t aHorizontal);
    std::string ConverterOrientacao(TVornETQOrientacao aOrientacao);
    // 0..9 as the digit, 10..24 as "A".."O".
    std::string ConverterMultiplicador(int32_t aMultiplicador);
    // 3 digits for font "9", "000" for every other font; 0..999 either way.
    std::string ConverterSubFonte(const std::string& aFonte, int32_t aSubFonte);
    std::string ConverterAlturaBarras(int32_t aAlturaBarras);
    // Width then height, 3 digits each, unconverted.
    std::string ConverterDimensao(int32_t aAltura, int32_t aLargura);
    // Horizontal then vertical thickness, 3 digits each, unconverted.
    std::string ConverterEspessura(int32_t aVertical, int32_t aHorizontal);
    std::string ConverterMultiplicadorImagem(int32_t aMultiplicador);
    char ConverterVelocidade(int32_t aVelocidade);
    std::string ConverterPaginaDeCodigo(TVornETQPaginaCodigo aPaginaDeCodigo);
    // The type letter: upper case, or lower case when the readable line is not wanted.
    std::string AjustarTipoBarras(const std::string& aTipo, TVornETQBarraExibeCodigo aExibeCodigo);
    std::string ComandoReverso(bool aImprimirReverso);
    std::string PrefixoComandoLinhaECaixa(TVornETQOrientacao aOrientacao);
    // ASCII letters and digits of the name, at most 16, upper case.
    std::string AjustarNomeArquivoImagem(const std::string& aNomeImagem);
    // A monochrome BMP as PPLA hexadecimal image rows, last row first, ended by FFFF.
    std::string BMP2HEX(std::istream& aStream, bool Inverter);

    bool ImprimirReverso() const { return fImprimirReverso; }

protected:
    bool TextosDasConfiguracoes() const override { return DaClasse<TVornETQPpla>(); }
    static int32_t Saturar(int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    }

private:
    // The elements, written into aSaida whatever the writer's class (the Comando operations write
    // them into a text of their own).
    void Texto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aFonte,
               int32_t aMultHorizontal, int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
               const TVornTextoImpressora& aTexto, int32_t aSubFonte, bool aImprimirReverso);
    void Barras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aTipoBarras,
                int32_t aBarraLarga, int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                TVornETQBarraExibeCodigo aExibeCodigo);
    void LinhaOuCaixa(TVornETQSaida& aSaida, char aTipo, int32_t aVertical, int32_t aHorizontal,
                      int32_t aLargura, int32_t aAltura, const int32_t* aEspessuras);
    // Row then column (ConverterCoordenadas), checked, written into p.
    char* Coordenadas(char* p, int32_t aVertical, int32_t aHorizontal);
    char Multiplicador(int32_t aMultiplicador);

    bool fImprimirReverso = false;
};
