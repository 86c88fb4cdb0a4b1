#pragma once
// The writer for ZPL II printers. Like every writer it only builds command text: each operation gives
// the text of one piece of a label (a field, a bar code, a box, the start or the end of a label).
//
// Every element is composed from the nine building blocks declared below, always through the virtual
// table, so a language derived from ZPL II changes every element at once by replacing a block.
//
// Byte strings and text: the texts returned are byte strings (Windows-1252 where user text shows);
// ComandoImprimirTexto receives its text already encoded for the printer, every other text parameter
// is UTF-8 and is narrowed here. Image names end up as ASCII.

#include <cstdint>
#include <istream>
#include <string>

#include "engine/VornETQClass.h"
#include "util/VornUtilStrings.h"

class TVornETQZplII : public TVornETQClass {
public:
    explicit TVornETQZplII(TVornETQ* AOwner);

    // ---- Label frame and settings. ----
    std::string ComandoAbertura() override;
    std::string ComandoBackFeed() override;
    std::string ComandoGuilhotina() override;
    std::string ComandoUnidade() override;
    std::string ComandoTemperatura() override;
    std::string ComandoPaginaDeCodigo() override;
    std::string ComandoResolucao() override;
    std::string ComandoOrigemCoordenadas() override;
    std::string ComandoVelocidade() override;
    // Every line break of the job becomes CR LF.
    std::string TratarComandoAntesDeEnviar(const std::string& aCmd) override;
    std::string ComandoLimparMemoria() override;
    std::string ComandoCopias(int32_t NumCopias) override;
    std::string ComandoImprimir() override;
    std::string ComandoAvancarEtiqueta(int32_t aAvancoEtq) override;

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
    std::string ComandoImprimirCaixa(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                     int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal,
                                     int32_t aCanto) override;
    std::string ComandoImprimirImagem(int32_t aMultImagem, int32_t aVertical, int32_t aHorizontal,
                                      const std::string& aNomeImagem) override;
    // Upload of a monochrome BMP (as a ~DG graphic), PNG (Z64 data with its CRC) or PCX (raw bytes),
    // preceded by the deletion of any stored image of that name. aNomeImagem receives the adjusted
    // name. aFlipped is not used by this language.
    std::string ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem, bool aFlipped,
                                      const std::string& aTipo) override;
    // "*" deletes every image of the image device. Outside a label the command stands as a label
    // format of its own (^XA ... ^XZ).
    std::string ComandoApagarImagem(const std::string& NomeImagem) override;
    std::string ComandoGravaRFIDHexaDecimal(const std::string& aValue) override;
    std::string ComandoGravaRFIDASCII(const std::string& aValue) override;

    // ---- Writing a job straight into its buffer (CR LF line ends). ----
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

    // ---- The building blocks of the elements, in their fixed order. ----

    // The code written after ^CI for a code page; empty for none.
    virtual std::string ConverterPaginaDeCodigo(TVornETQPaginaCodigo aPaginaDeCodigo);
    // ^BY with the narrow bar and the height as given; the wide bar is not part of the command.
    virtual std::string ComandoTamanhoBarras(int32_t aBarraFina, int32_t aBarraLargaa, int32_t aAlturaBarra);
    // ^FO at the position in dots; both values must lie in 0..32000 in the caller's unit.
    virtual std::string ComandoCoordenadas(int32_t aVertical, int32_t aHorizontal);
    virtual std::string ComandoReverso(bool aImprimirReverso);
    // ^A with the font "0".."9" or "A".."Z" (first character; "A" when empty) and the character
    // height and width in dots.
    virtual std::string ComandoFonte(const std::string& aFonte, int32_t aMultVertical,
                                     int32_t aMultHorizontal, TVornETQOrientacao aOrientacao);
    // Field colour: nothing in plain ZPL II.
    virtual std::string ComandoCor();
    virtual std::string ComandoBarras(const std::string& aTipo, TVornETQOrientacao aOrientacao,
                                      int32_t aAlturaBarras, TVornETQBarraExibeCodigo aExibeCodigo);
    // ^GB box; the border is at least one dot thick and the corner rounding 0..8.
    virtual std::string ComandoLinhaCaixa(int32_t aAltura, int32_t aLargura, int32_t Espessura,
                                          int32_t aCanto);
    // CRC-16/XMODEM of AString as four upper-case hexadecimal digits.
    virtual std::string CrcZB64(const std::string& AString);

    // ---- Helpers. ----

    // The field data block ^FD ... ^FS of a byte string, with "\", "^", "~", control bytes and bytes
    // above 127 written as \ and two hexadecimal digits, and ^FH\ in front when anything was escaped.
    std::string ComandoCampo(const std::string& aTexto);
    std::string ConverterOrientacao(TVornETQOrientacao aOrientacao);
    std::string ConverterExibeCodigo(TVornETQBarraExibeCodigo aExibeCodigo);
    // 0 or less gives 1; above 10 fails.
    std::string ConverterMultiplicadorImagem(int32_t aMultiplicador);
    // "R:" (volatile memory) when LimparMemoria, else "E:".
    std::string GetDriverImagens();
    // NAME.TYP: the base name reduced to ASCII letters and digits, at most 8, upper case; the type
    // from the name's extension, else from aTipo, else GRF; a BMP is stored as a GRF graphic.
    // aTipo receives the type. Text in, text out.
    std::string AjustarNomeArquivoImagem(const std::string& aNomeImagem, std::string& aTipo);
    // ~DG graphic of a monochrome BMP stream.
    std::string ComandoBMP2GRF(std::istream& aStream, const std::string& aNomeImagem, bool Inverter);

protected:
    // Whether the elements are written straight with the blocks of this writer, which only its own
    // classes do: a language derived from it composes them through the virtual blocks it may replace.
    virtual bool EscritaDireta() const { return DaClasse<TVornETQZplII>(); }
    bool TextosDasConfiguracoes() const override { return EscritaDireta(); }
    // ComandoCor written straight: nothing in plain ZPL II.
    virtual void EscreverCor(TVornETQSaida& aSaida);

private:
    // The elements written straight (EscritaDireta).
    void Texto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aFonte,
               int32_t aMultHorizontal, int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
               const TVornTextoImpressora& aTexto, bool aImprimirReverso);
    void Barras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aTipoBarras,
                int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                TVornETQBarraExibeCodigo aExibeCodigo);
    void LinhaCaixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                    int32_t aAltura, int32_t aEspessura, int32_t aCanto, bool aCaixa);
    void Coordenadas(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal);
    // ComandoCampo written into aSaida.
    static void Campo(TVornETQSaida& aSaida, const TVornTextoImpressora& aTexto);
};
