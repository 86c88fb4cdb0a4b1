/*
 * Produces EPL2 label commands for the writer base class. Converter* methods turn settings and
 * element fields into command fragments, Comando* methods return whole commands as strings, and
 * Escrever* methods write elements straight into a TVornETQSaida buffer. Texto, Barras, Linha and
 * Caixa hold each command layout once, and both paths use them: each reserves a worst-case size,
 * fills it through a raw pointer and commits with Avancar. Coordinates and sizes pass through
 * Dots, and text goes through TextoEntreAspas, which quotes and escapes it. Barras keeps the last
 * passed bar-type check in fTipoVerificado between calls.
 */
#include "engine/writers/VornETQEpl2.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "engine/VornImage.h"
#include "util/VornUtilStrings.h"

namespace {

// Every validation error of this writer leaves through here, its text first passed through
// VornStr.
[[noreturn]] void Falhar(const std::string& aMensagem) {
    throw std::runtime_error(VornStr(aMensagem));
}

std::string N(int64_t v) {
    return std::to_string(v);
}

// Only ASCII a to z change; bytes above 0x7F stay as they are, so accented letters keep their
// case.
std::string MaiusculasAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The host ANSI code page's table: its bytes as they are.
const TVornTabelaAnsi& Ansi() {
    // The table is looked up on the first call, and the same reference is returned afterwards.
    static const TVornTabelaAnsi& t = TabelaAnsiParaPagina(kHostAnsiCodePage);
    return t;
}

// ConverterOrientacao's digit.
char Orientacao(TVornETQOrientacao o) {
    // Must stay in step with ConverterOrientacao: or90 gives '1', or180 '2', or270 '3', and
    // orNormal or any out-of-range value '0'.
    return o == or270 ? '3' : o == or180 ? '2' : o == or90 ? '1' : '0';
}

// The text between double quotes, its backslashes doubled and its quotes escaped.
std::string Aspas(const std::string& s) {
    // The escapes are counted first so the result can be sized exactly; for a"b that is 3 bytes
    // plus 1 escape plus 2 quotes, 6 in all.
    size_t escapes = 0;
    for (char c : s)
        escapes += c == '\\' || c == '"';
    // Filling with quotes leaves the first and last byte as the surrounding quotes; only the
    // middle is overwritten.
    std::string r(s.size() + escapes + 2, '"');
    char* p = r.data() + 1;
    if (escapes == 0) {
        std::memcpy(p, s.data(), s.size());
    } else {
        for (char c : s) {
            if (c == '\\' || c == '"') *p++ = '\\';
            *p++ = c;
        }
    }
    return r;
}

// Bar code types whose narrow bar is limited to 2..4 dots. The type is looked up as a piece of this
// text, so the one-character types of Interleaved 2 of 5 ("2") and Code 39 ("3") are in it too.
constexpr const char* kTiposBarraFinaRestrita = "E80;E82;E85;E30;E32;E35;UA0;UA2;UA5;UE0;UE2;UE5;2G";

} // namespace

// EPL2 positions are given in dots, and 65535 is the copy limit set for this language.
TVornETQEpl2::TVornETQEpl2(TVornETQ* AOwner) : TVornETQClass(AOwner) {
    fUnidade = etqDots;
    fpModeloStr = "EPL2";
    fpLimiteCopias = 65535;
}

// Every coordinate and size of this writer passes through here before it is written. For instance,
// 2,000,000,000 + 500,000,000 from Caixa arrives as 2,500,000,000 and is clamped to 2,147,483,647
// before conversion.
[[gnu::always_inline]] inline int32_t TVornETQEpl2::Dots(int64_t aValue) {
    // Sums of two coordinates may leave the 32-bit range; they saturate rather than wrap.
    const auto v = static_cast<int32_t>(std::clamp<int64_t>(aValue, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));
    // The language's own class converts in place; a derived writer may have its own conversion.
    return DaClasse<TVornETQEpl2>() ? Pontos(v) : ConverterUnidade(etqDots, v);
}

// ---- Converters -------------------------------------------------------------------------------

std::string TVornETQEpl2::ConverterCoordenadas(int32_t aVertical, int32_t aHorizontal) {
    // The printer takes x before y, so the horizontal value comes first.
    return N(Dots(aHorizontal)) + "," + N(Dots(aVertical));
}

std::string TVornETQEpl2::ConverterOrientacao(TVornETQOrientacao aOrientacao) {
    switch (aOrientacao) {
    case or270:
        return "3";
    case or180:
        return "2";
    case or90:
        return "1";
    default:
        return "0";
    }
}

std::string TVornETQEpl2::ConverterFonte(const std::string& aFonte, std::string& aTexto) {
    // Only the first character counts: an empty name or "0" selects font 3, and "3X" passes as
    // font 3.
    char fonte = aFonte.empty() ? '3' : aFonte[0];
    if (fonte < '0' || fonte > '5') Falhar("Fonte deve ser de \"0\" a \"5\"");
    if (fonte == '0') fonte = '3';
    // Font 5 has no lower-case letters.
    if (fonte == '5') aTexto = MaiusculasAscii(aTexto);
    return std::string(1, fonte);
}

std::string TVornETQEpl2::ConverterMultiplicador(int32_t aMultiplicador) {
    // The range is 1 to 24 in both directions; Texto repeats this check on its own path.
    if (aMultiplicador < 1 || aMultiplicador > 24) Falhar("Multiplicador deve ser de 1 a 24");
    return N(aMultiplicador);
}

std::string TVornETQEpl2::ConverterReverso(bool aImprimirReverso) {
    return aImprimirReverso ? "R" : "N";
}

// The narrow bar is written before the wide one: narrow 2 and wide 6 give "2,6".
std::string TVornETQEpl2::ConverterLarguraBarras(int32_t aBarraLarga, int32_t aBarraFina) {
    if (aBarraFina < 1 || aBarraFina > 10) Falhar("Barra Fina deve ser de 1 a 10");
    if (aBarraLarga < 2 || aBarraLarga > 30) Falhar("Barra Larga deve ser de 2 a 30");
    if (aBarraFina > aBarraLarga) Falhar("Barra Fina deve ser inferior ou Igual a Barra Larga");
    return N(aBarraFina) + "," + N(aBarraLarga);
}

std::string TVornETQEpl2::ConverterUnidadeAlturaBarras(int32_t aAlturaBarras) {
    return N(Dots(aAlturaBarras));
}

std::string TVornETQEpl2::ConverterExibeCodigo(TVornETQBarraExibeCodigo aExibeCodigo) {
    // becPadrao and becNAO both give "N"; the readable line is requested only for becSIM.
    return aExibeCodigo == becSIM ? "B" : "N";
}

std::string TVornETQEpl2::ConverterPaginaDeCodigo(TVornETQPaginaCodigo aPaginaDeCodigo) {
    // pceNone, or any other value, gives an empty text, which makes ComandoPaginaDeCodigo send no
    // command.
    switch (aPaginaDeCodigo) {
    case pce437:
        return "8,0,001";
    case pce850:
        return "8,1,001";
    case pce852:
        return "8,2,001";
    case pce860:
        return "8,3,001";
    case pce1250:
        return "8,B,001";
    case pce1252:
        return "8,A,001";
    default:
        return {};
    }
}

std::string TVornETQEpl2::CalcularEspessuraLinha(int32_t aVertical, int32_t aHorizontal) {
    // The thicker of the two sizes in dots, never below 1: 0 and 0 give "1".
    return N(std::max(Dots(std::max(aHorizontal, aVertical)), 1));
}

std::string TVornETQEpl2::FormatarTexto(const std::string& aTexto) {
    TVornETQSaida r;
    // The text is taken as host ANSI bytes, not UTF-8, and is never upper-cased.
    TextoEntreAspas(r, {aTexto, &Ansi(), false}, false);
    return r.Retirar();
}

void TVornETQEpl2::TextoEntreAspas(TVornETQSaida& aSaida, const TVornTextoImpressora& aTexto,
                                   bool aMaiusculas) {
    // At most a backslash before every byte, and the two quotes.
    char* p = aSaida.Reservar(2 * aTexto.Texto.size() + 2);
    // A line end in the data would end the command and let the rest run as commands of their own:
    // control bytes are spaces.
    const TVornTabelaAnsi& tabela = SemControles(*aTexto.Tabela);
    // A text that begins with a double quote is taken as already quoted.
    bool citado = false;
    // An empty text is never taken as quoted and becomes a pair of quotes.
    if (!aTexto.Texto.empty()) {
        size_t i = 0;
        const auto b = static_cast<uint8_t>(aTexto.Texto[0]);
        // For UTF-8 the first character is decoded so that the test sees its translated byte; i
        // only serves as the decoding position.
        citado =
            tabela[aTexto.UTF8 && b >= 0x80 ? static_cast<uint8_t>(AnsiDoCaractere(aTexto.Texto, i)) : b] ==
            '"';
    }
    // Font 5 has no lower-case letters.
    const auto maiuscula = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    // A quoted text is copied byte for byte after translation, with no escapes and no added
    // quotes.
    if (citado) {
        if (aMaiusculas)
            aTexto.ParaCadaByte(tabela, [&](char c) { *p++ = maiuscula(c); });
        else
            aTexto.ParaCadaByte(tabela, [&](char c) { *p++ = c; });
    } else {
        *p++ = '"';
        const auto escapar = [&](char c) {
            if (c == '\\' || c == '"') *p++ = '\\';
            *p++ = c;
        };
        if (aMaiusculas)
            aTexto.ParaCadaByte(tabela, [&](char c) { escapar(maiuscula(c)); });
        else
            aTexto.ParaCadaByte(tabela, escapar);
        *p++ = '"';
    }
    // The buffer is advanced to p, the end of what was actually written.
    aSaida.Avancar(p);
}

std::string TVornETQEpl2::TextoLiteral(const std::string& aTexto) {
    return Aspas(aTexto);
}

void TVornETQEpl2::VerificarTipoBarras(const std::string& aTipo, int32_t aBarraFina) {
    // Types outside both lists keep the general range of 1 to 10, as does an empty type.
    int32_t minimo = 1, maximo = 10;
    // 2G is also in the restricted list, but it is tested first, so it gets 3 to 4 instead of 2 to
    // 4.
    if (aTipo == "2G") {
        minimo = 3;
        maximo = 4;
    } else if (!aTipo.empty() &&
               std::string_view(kTiposBarraFinaRestrita).find(aTipo) != std::string_view::npos) {
        minimo = 2;
        maximo = 4;
    }
    // For example, type E30 with a narrow bar of 5 fails with the range 2 to 4.
    if (aBarraFina < minimo || aBarraFina > maximo) {
        // If the type is very long, snprintf cuts the message to 159 bytes instead of overrunning
        // msg.
        char msg[160];
        std::snprintf(msg, sizeof msg, "Barra Fina para o Cod.Barras %s deve ser de %d a %d", aTipo.c_str(),
                      static_cast<int>(minimo), static_cast<int>(maximo));
        Falhar(msg);
    }
}

std::string TVornETQEpl2::AjustarNomeArquivoImagem(const std::string& aNomeImagem) {
    // Dropping other characters before cutting to 8 means the store, print and delete commands all
    // name the same image for the same input.
    return MaiusculasAscii(OnlyAlphaNum(aNomeImagem).substr(0, 8));
}

// ---- Label frame and settings -----------------------------------------------------------------

std::string TVornETQEpl2::ComandoAbertura() {
    return "R0,0";
}

std::string TVornETQEpl2::ComandoBackFeed() {
    // bfNone, or any other value, gives an empty text.
    switch (fBackFeed) {
    case bfOn:
        return "JF";
    case bfOff:
        return "JB";
    default:
        return {};
    }
}

std::string TVornETQEpl2::ComandoGuilhotina() {
    // With the cutter off, a bare "O" is still sent.
    return fGuilhotina ? "OC" : "O";
}

std::string TVornETQEpl2::ComandoTemperatura() {
    // The temperature range 0 to 15 is checked on every call; a value of 10 gives "D10".
    if (fTemperatura < 0 || fTemperatura > 15) Falhar("Temperatura deve ser de 0 a 15");
    return "D" + N(fTemperatura);
}

std::string TVornETQEpl2::ComandoPaginaDeCodigo() {
    const std::string codigo = ConverterPaginaDeCodigo(fPaginaDeCodigo);
    if (codigo.empty()) return {};
    return "I" + codigo;
}

std::string TVornETQEpl2::ComandoOrigemCoordenadas() {
    // Only ogTop gives top origin; ogNone and ogBottom both give "ZB".
    return fOrigem == ogTop ? "ZT" : "ZB";
}

std::string TVornETQEpl2::ComandoVelocidade() {
    // A negative speed sends nothing; 0 to 6 give "S0" to "S6", and anything above 6 throws.
    if (fVelocidade < 0) return {};
    if (fVelocidade > 6) Falhar("Velocidade deve ser de 0 a 6");
    return "S" + N(fVelocidade);
}

std::string TVornETQEpl2::ComandoLimparMemoria() {
    return "N";
}

std::string TVornETQEpl2::ComandoCopias(int32_t NumCopias) {
    // The base version runs first for its checks and its result is discarded; an exception from it
    // stops the command.
    TVornETQClass::ComandoCopias(NumCopias);
    return "P" + N(NumCopias);
}

// ---- Label elements ---------------------------------------------------------------------------

std::string TVornETQEpl2::ComandoImprimirTexto(TVornETQOrientacao aOrientacao, const std::string& aFonte,
                                               int32_t aMultHorizontal, int32_t aMultVertical,
                                               int32_t aVertical, int32_t aHorizontal,
                                               const std::string& aTexto, int32_t /*aSubFonte*/,
                                               bool aImprimirReverso) {
    TVornETQSaida r;
    // Built in a local buffer through the same Texto path as direct writing, then taken out as a
    // string; aSubFonte plays no part.
    Texto(r, aOrientacao, aFonte, aMultHorizontal, aMultVertical, aVertical, aHorizontal,
          {aTexto, &Ansi(), false}, aImprimirReverso);
    return r.Retirar();
}

[[gnu::always_inline]] inline char* TVornETQEpl2::Coordenadas(char* p, int32_t aVertical,
                                                              int32_t aHorizontal) {
    // Both values pass through Dots; the 23 bytes callers reserve are two 11-character numbers
    // such as -2147483648 plus the comma.
    const int32_t x = Dots(aHorizontal), y = Dots(aVertical);
    p = TVornETQSaida::Inteiro(p, x);
    *p++ = ',';
    return TVornETQSaida::Inteiro(p, y);
}

void TVornETQEpl2::Texto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aFonte,
                         int32_t aMultHorizontal, int32_t aMultVertical, int32_t aVertical,
                         int32_t aHorizontal, const TVornTextoImpressora& aTexto, bool aImprimirReverso) {
    // These checks copy ConverterFonte and ConverterMultiplicador and run before anything is
    // reserved.
    char fonte = aFonte.empty() ? '3' : aFonte[0];
    if (fonte < '0' || fonte > '5') Falhar("Fonte deve ser de \"0\" a \"5\"");
    if (fonte == '0') fonte = '3';
    if (aMultHorizontal < 1 || aMultHorizontal > 24) Falhar("Multiplicador deve ser de 1 a 24");
    if (aMultVertical < 1 || aMultVertical > 24) Falhar("Multiplicador deve ser de 1 a 24");
    // The command up to its text: "A", the two coordinates, then 13 bytes at most.
    char* p = aSaida.Reservar(1 + 23 + 13);
    *p++ = 'A';
    // With normal orientation, font 3, multipliers 1 and 1 and no reverse, the header reads A, x
    // and y, then ",0,3,1,1,N," before the quoted text.
    p = Coordenadas(p, aVertical, aHorizontal);
    *p++ = ',';
    *p++ = Orientacao(aOrientacao);
    *p++ = ',';
    *p++ = fonte;
    *p++ = ',';
    // Both multipliers were checked to lie in 1..24, so each takes at most 2 of the 13 reserved
    // bytes.
    p = TVornETQSaida::Decimal(p, static_cast<uint32_t>(aMultHorizontal));
    *p++ = ',';
    p = TVornETQSaida::Decimal(p, static_cast<uint32_t>(aMultVertical));
    *p++ = ',';
    *p++ = aImprimirReverso ? 'R' : 'N';
    *p++ = ',';
    aSaida.Avancar(p);
    // Font 5 has no lower-case letters.
    TextoEntreAspas(aSaida, aTexto, fonte == '5');
}

std::string TVornETQEpl2::ConverterTipoBarras(TVornTipoCodBarra TipoBarras) {
    // barSTANDARD and barCODE11 give an empty type, for which VerificarTipoBarras applies the
    // plain 1 to 10 range.
    switch (TipoBarras) {
    case barEAN13:
        return "E30";
    case barEAN8:
        return "E80";
    case barINTERLEAVED:
        return "2";
    case barCODE128:
        return "1";
    case barCODE39:
        return "3";
    case barCODE93:
        return "9";
    case barUPCA:
        return "UA0";
    case barCODABAR:
        return "K";
    case barMSI:
        return "L";
    default: // barSTANDARD, barCODE11
        return {};
    }
}

std::string TVornETQEpl2::ComandoImprimirBarras(TVornETQOrientacao aOrientacao,
                                                const std::string& aTipoBarras, int32_t aBarraLarga,
                                                int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                                                const std::string& aTexto, int32_t aAlturaBarras,
                                                TVornETQBarraExibeCodigo aExibeCodigo) {
    TVornETQSaida r;
    Barras(r, aOrientacao, aTipoBarras, aBarraLarga, aBarraFina, aVertical, aHorizontal, {aTexto, &Ansi()},
           aAlturaBarras, aExibeCodigo);
    return r.Retirar();
}

void TVornETQEpl2::Barras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aTipoBarras,
                          int32_t aBarraLarga, int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                          const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                          TVornETQBarraExibeCodigo aExibeCodigo) {
    // The check depends on the type and the narrow bar alone: a run repeats the one it passed.
    if (!(fTipoVerificado.Fina == aBarraFina && aTipoBarras == std::string_view(fTipoVerificado.Tipo))) {
        // The cache is updated only after VerificarTipoBarras returns, so a failing pair is
        // checked again on the next call.
        VerificarTipoBarras(std::string(aTipoBarras), aBarraFina);
        fTipoVerificado.Tipo.assign(aTipoBarras);
        fTipoVerificado.Fina = aBarraFina;
    }
    // The general width rules run on every call, cached or not, because they also depend on the
    // wide bar.
    if (aBarraFina < 1 || aBarraFina > 10) Falhar("Barra Fina deve ser de 1 a 10");
    if (aBarraLarga < 2 || aBarraLarga > 30) Falhar("Barra Larga deve ser de 2 a 30");
    if (aBarraFina > aBarraLarga) Falhar("Barra Fina deve ser inferior ou Igual a Barra Larga");
    const int32_t altura = Dots(aAlturaBarras);
    // 'B', the coordinates, then the comma, the orientation digit and another comma: 1 + 23 + 3
    // bytes.
    char* p = aSaida.Reservar(1 + 23 + 3);
    *p++ = 'B';
    p = Coordenadas(p, aVertical, aHorizontal);
    *p++ = ',';
    *p++ = Orientacao(aOrientacao);
    *p++ = ',';
    aSaida.Avancar(p);
    // The type text is written on its own, between the two reserved blocks.
    aSaida.ComQuebras(aTipoBarras);
    // The widths (checked above: 1..30) and the height.
    p = aSaida.Reservar(1 + 2 + 1 + 2 + 1 + 11 + 4);
    *p++ = ',';
    p = TVornETQSaida::Decimal(p, static_cast<uint32_t>(aBarraFina));
    *p++ = ',';
    p = TVornETQSaida::Decimal(p, static_cast<uint32_t>(aBarraLarga));
    *p++ = ',';
    // The height in dots may take up to 11 characters, like a coordinate.
    p = TVornETQSaida::Inteiro(p, altura);
    *p++ = ',';
    *p++ = aExibeCodigo == becSIM ? 'B' : 'N';
    *p++ = ',';
    aSaida.Avancar(p);
    TextoEntreAspas(aSaida, aTexto, false);
}

std::string TVornETQEpl2::ComandoImprimirQRCode(int32_t aVertical, int32_t aHorizontal,
                                                const std::string& aTexto, int32_t aLarguraModulo,
                                                int32_t aErrorLevel, int32_t aTipo) {
    // The data is converted from the native string to ANSI and then quoted like any text; m, s and
    // e carry the type, the module width and the error level.
    return "b" + ConverterCoordenadas(aVertical, aHorizontal) + ",Q,m" + N(aTipo) + ",s" + N(aLarguraModulo) +
           ",e" + ConverterQRCodeErrorLevel(aErrorLevel) + ",iA," + FormatarTexto(NativeStringToAnsi(aTexto));
}

std::string TVornETQEpl2::ComandoImprimirLinha(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                               int32_t aAltura) {
    TVornETQSaida r;
    Linha(r, aVertical, aHorizontal, aLargura, aAltura);
    return r.Retirar();
}

void TVornETQEpl2::Linha(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                         int32_t aAltura) {
    // 'LO', the coordinates, then width and height, each up to 11 characters.
    char* p = aSaida.Reservar(2 + 23 + 1 + 11 + 1 + 11);
    *p++ = 'L';
    *p++ = 'O';
    p = Coordenadas(p, aVertical, aHorizontal);
    *p++ = ',';
    p = TVornETQSaida::Inteiro(p, Dots(aLargura));
    *p++ = ',';
    // Unlike in Caixa, width and height are sizes in their own right, each converted alone.
    aSaida.Avancar(TVornETQSaida::Inteiro(p, Dots(aAltura)));
}

// aCanto is not passed on.
std::string TVornETQEpl2::ComandoImprimirCaixa(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                               int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal,
                                               int32_t /*aCanto*/) {
    TVornETQSaida r;
    Caixa(r, aVertical, aHorizontal, aLargura, aAltura, aEspVertical, aEspHorizontal);
    return r.Retirar();
}

void TVornETQEpl2::Caixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                         int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal) {
    char* p = aSaida.Reservar(1 + 23 + 1 + 11 + 1 + 23);
    *p++ = 'X';
    p = Coordenadas(p, aVertical, aHorizontal);
    *p++ = ',';
    // The thicker border, in dots, at least 1.
    p = TVornETQSaida::Inteiro(p, std::max(Dots(std::max(aEspHorizontal, aEspVertical)), 1));
    // The opposite corner is summed in the caller's unit and converted once.
    *p++ = ',';
    // The sum is done in 64 bits so two large values cannot overflow before Dots clamps them; x 10
    // and width 50 give Dots(60).
    p = TVornETQSaida::Inteiro(p, Dots(int64_t(aHorizontal) + aLargura));
    *p++ = ',';
    aSaida.Avancar(TVornETQSaida::Inteiro(p, Dots(int64_t(aVertical) + aAltura)));
}

// ---- Writing a job straight into its buffer ------------------------------------------------------

std::string_view TVornETQEpl2::QuebraDeLinha() const {
    // A derived writer gets an empty line break here.
    return DaClasse<TVornETQEpl2>() ? std::string_view("\n") : std::string_view();
}

void TVornETQEpl2::EscreverImprimirTexto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                         std::string_view aFonte, int32_t aMultHorizontal,
                                         int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
                                         const TVornTextoImpressora& aTexto, int32_t aSubFonte,
                                         bool aImprimirReverso) {
    // Only this exact class writes directly; a derived writer takes the base route with all its
    // arguments, aSubFonte included.
    if (!DaClasse<TVornETQEpl2>())
        return TVornETQClass::EscreverImprimirTexto(aSaida, aOrientacao, aFonte, aMultHorizontal,
                                                    aMultVertical, aVertical, aHorizontal, aTexto, aSubFonte,
                                                    aImprimirReverso);
    Texto(aSaida, aOrientacao, aFonte, aMultHorizontal, aMultVertical, aVertical, aHorizontal, aTexto,
          aImprimirReverso);
}

void TVornETQEpl2::EscreverImprimirBarras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                          std::string_view aTipoBarras, int32_t aBarraLarga,
                                          int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                                          const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                                          TVornETQBarraExibeCodigo aExibeCodigo) {
    // Same split as in EscreverImprimirTexto.
    if (!DaClasse<TVornETQEpl2>())
        return TVornETQClass::EscreverImprimirBarras(aSaida, aOrientacao, aTipoBarras, aBarraLarga,
                                                     aBarraFina, aVertical, aHorizontal, aTexto,
                                                     aAlturaBarras, aExibeCodigo);
    Barras(aSaida, aOrientacao, aTipoBarras, aBarraLarga, aBarraFina, aVertical, aHorizontal, aTexto,
           aAlturaBarras, aExibeCodigo);
}

void TVornETQEpl2::EscreverImprimirLinha(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                         int32_t aLargura, int32_t aAltura) {
    // Same split as in EscreverImprimirTexto.
    if (!DaClasse<TVornETQEpl2>())
        return TVornETQClass::EscreverImprimirLinha(aSaida, aVertical, aHorizontal, aLargura, aAltura);
    Linha(aSaida, aVertical, aHorizontal, aLargura, aAltura);
}

void TVornETQEpl2::EscreverImprimirCaixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                         int32_t aLargura, int32_t aAltura, int32_t aEspVertical,
                                         int32_t aEspHorizontal, int32_t aCanto) {
    // Same split as in EscreverImprimirTexto, with aCanto passed only on the base route.
    if (!DaClasse<TVornETQEpl2>())
        return TVornETQClass::EscreverImprimirCaixa(aSaida, aVertical, aHorizontal, aLargura, aAltura,
                                                    aEspVertical, aEspHorizontal, aCanto);
    Caixa(aSaida, aVertical, aHorizontal, aLargura, aAltura, aEspVertical, aEspHorizontal);
}

std::string TVornETQEpl2::ComandoImprimirImagem(int32_t /*aMultImagem*/, int32_t aVertical,
                                                int32_t aHorizontal, const std::string& aNomeImagem) {
    // aMultImagem is ignored; the name is adjusted exactly as when the image was stored, so the
    // two match.
    return "GG" + ConverterCoordenadas(aVertical, aHorizontal) + ",\"" +
           AjustarNomeArquivoImagem(aNomeImagem) + "\"";
}

// ---- Stored images ----------------------------------------------------------------------------

std::string TVornETQEpl2::ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem,
                                                bool /*aFlipped*/, const std::string& aTipo) {
    // The kind is normally a file extension: its last three characters count.
    const std::string tipo =
        aTipo.empty() ? std::string("PCX")
                      : MaiusculasAscii(aTipo.substr(aTipo.size() - std::min<size_t>(aTipo.size(), 3)));
    // An aTipo of "arquivo.pcx" gives "PCX" and passes; "bmp" gives "BMP" and fails even for a
    // monochrome bitmap.
    aStream.clear();
    aStream.seekg(0);
    if (tipo != "PCX" || !IsPCX(aStream, true)) Falhar("Imagem não é PCX Monocromática");

    aStream.clear();
    // The second rewind matters: the iterator copies from the current position to the end, and the
    // data must start at byte 0.
    aStream.seekg(0);
    const std::string dados(std::istreambuf_iterator<char>(aStream), {});
    // aNomeImagem is rewritten so the caller learns the name the printer will store.
    aNomeImagem = AjustarNomeArquivoImagem(aNomeImagem);
    // A 1024-byte file named logo gives two GK"LOGO" lines, then GM"LOGO"1024 and a line break
    // before the raw bytes.
    const std::string nome = "\"" + aNomeImagem + "\"";
    // Any image of that name is deleted before the new one is stored.
    return "GK" + nome + "\n" + "GK" + nome + "\n" + "GM" + nome + N(static_cast<int64_t>(dados.size())) +
           "\n" + dados;
}

std::string TVornETQEpl2::ComandoApagarImagem(const std::string& NomeImagem) {
    // The wildcard is sent as it is, and only once.
    if (NomeImagem == "*") return "GK\"*\"\n";
    // Other names are adjusted like stored ones, and their delete line is sent twice, as in
    // ComandoCarregarImagem.
    const std::string linha = "GK\"" + AjustarNomeArquivoImagem(NomeImagem) + "\"\n";
    return linha + linha;
}
