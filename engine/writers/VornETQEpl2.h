#pragma once
// The writer for EPL2 printers, also used for PPLB printers, which speak the same language.
//
// EPL2 commands are letters followed by comma-separated parameters; numbers are decimal without
// leading zeros; positions and sizes are in dots. The job goes out with LF line breaks (the base's
// post-processing). There is no separate print command: the copies command "P" prints.
//
// ComandoImprimirTexto receives its text already encoded for the printer; every other text parameter
// is UTF-8 and is narrowed to Windows-1252 here.

#include <cstdint>
#include <istream>
#include <string>

#include "engine/VornETQClass.h"
#include "util/VornUtilStrings.h"

class TVornETQEpl2 : public TVornETQClass {
public:
    explicit TVornETQEpl2(TVornETQ* AOwner);

    // ---- Label frame and settings. ----
    std::string ComandoAbertura() override;
    std::string ComandoBackFeed() override;
    std::string ComandoGuilhotina() override;
    // Temperatura 0..15.
    std::string ComandoTemperatura() override;
    std::string ComandoPaginaDeCodigo() override;
    std::string ComandoOrigemCoordenadas() override;
    // Velocidade up to 6; nothing below 0.
    std::string ComandoVelocidade() override;
    std::string ComandoLimparMemoria() override;
    std::string ComandoCopias(int32_t NumCopias) override;

    // ---- Label elements. ----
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
    std::string ComandoImprimirLinha(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                     int32_t aAltura) override;
    // A box is drawn from its start corner to the opposite corner.
    std::string ComandoImprimirCaixa(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                     int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal,
                                     int32_t aCanto) override;
    std::string ComandoImprimirImagem(int32_t aMultImagem, int32_t aVertical, int32_t aHorizontal,
                                      const std::string& aNomeImagem) override;
    // Only monochrome PCX: delete twice, store, then the file bytes. aNomeImagem receives the adjusted
    // name; aFlipped is not used by this language.
    std::string ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem, bool aFlipped,
                                      const std::string& aTipo) override;
    // "*" deletes every stored image.
    std::string ComandoApagarImagem(const std::string& NomeImagem) override;
    // The text quoted and escaped, so that FormatarTexto leaves it as it is and the printer shows
    // exactly its characters, a leading double quote included.
    std::string TextoLiteral(const std::string& aTexto) override;

    // ---- Writing a job straight into its buffer (LF line ends). ----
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

    // Column then row, in dots.
    std::string ConverterCoordenadas(int32_t aVertical, int32_t aHorizontal);
    std::string ConverterOrientacao(TVornETQOrientacao aOrientacao);
    // Font "0".."5" ("3" when empty); "0" is written as "3", and font "5", which has capitals only,
    // upper-cases aTexto.
    std::string ConverterFonte(const std::string& aFonte, std::string& aTexto);
    std::string ConverterMultiplicador(int32_t aMultiplicador);
    std::string ConverterReverso(bool aImprimirReverso);
    // Narrow 1..10, wide 2..30, narrow not wider than wide; "narrow,wide".
    std::string ConverterLarguraBarras(int32_t aBarraLarga, int32_t aBarraFina);
    std::string ConverterUnidadeAlturaBarras(int32_t aAlturaBarras);
    std::string ConverterExibeCodigo(TVornETQBarraExibeCodigo aExibeCodigo);
    std::string ConverterPaginaDeCodigo(TVornETQPaginaCodigo aPaginaDeCodigo);
    // The thicker of the two, in dots, at least 1.
    std::string CalcularEspessuraLinha(int32_t aVertical, int32_t aHorizontal);
    // Encloses in double quotes, doubling backslashes and escaping quotes; a text that already begins
    // with a double quote is taken as quoted. Control bytes become spaces either way.
    std::string FormatarTexto(const std::string& aTexto);
    // The narrow-bar range of a bar code type: 2..4 for the EAN, UPC and 2-of-5 family (3..4 for
    // "2G"), 1..10 otherwise.
    void VerificarTipoBarras(const std::string& aTipo, int32_t aBarraFina);
    // ASCII letters and digits of the name, at most 8, upper case.
    std::string AjustarNomeArquivoImagem(const std::string& aNomeImagem);

protected:
    bool TextosDasConfiguracoes() const override { return DaClasse<TVornETQEpl2>(); }

private:
    int32_t Dots(int64_t aValue);
    // The elements, written into aSaida whatever the writer's class (the Comando operations write
    // them into a text of their own).
    void Texto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aFonte,
               int32_t aMultHorizontal, int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
               const TVornTextoImpressora& aTexto, bool aImprimirReverso);
    void Barras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aTipoBarras,
                int32_t aBarraLarga, int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                TVornETQBarraExibeCodigo aExibeCodigo);
    void Linha(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
               int32_t aAltura);
    void Caixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
               int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal);
    // "column,row" in dots, written at p (at most 23 bytes); returns the end.
    char* Coordenadas(char* p, int32_t aVertical, int32_t aHorizontal);
    // FormatarTexto written into aSaida; Maiusculas for font 5.
    void TextoEntreAspas(TVornETQSaida& aSaida, const TVornTextoImpressora& aTexto, bool aMaiusculas);

    // The bar code type and narrow bar that VerificarTipoBarras passed last.
    struct {
        std::string Tipo;
        int32_t Fina = -1;
    } fTipoVerificado;
};
