// Label text in one pass (UTF-8, through the host ANSI code page, to the printer's code page by a
// table of 256 bytes): every table against glibc's iconv, and the one pass against the two
// conversions it stands for.

#include "util/VornUtilStrings.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string>

namespace {

// One character through iconv; -1 when iconv has no byte for it.
class TIconv {
public:
    TIconv(const char* para, const char* de) : fCd(iconv_open(para, de)) {
        if (fCd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv_open ") + para);
    }
    ~TIconv() { iconv_close(fCd); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    int Byte(const std::string& entrada) {
        iconv(fCd, nullptr, nullptr, nullptr, nullptr);
        std::string in = entrada;
        char out[8];
        char* ip = in.data();
        char* op = out;
        size_t il = in.size(), ol = sizeof out;
        if (iconv(fCd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op - out != 1) return -1;
        return static_cast<unsigned char>(out[0]);
    }

private:
    iconv_t fCd;
};

std::string UTF8(char32_t u) {
    std::string r;
    if (u < 0x80) {
        r += static_cast<char>(u);
    } else if (u < 0x800) {
        r += static_cast<char>(0xC0 | (u >> 6));
        r += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        r += static_cast<char>(0xE0 | (u >> 12));
        r += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (u & 0x3F));
    }
    return r;
}

std::string Codificado(const std::string& texto, const TVornTabelaAnsi& tabela) {
    std::string r;
    AcrescentarCodificado(texto, tabela, r);
    return r;
}

} // namespace

// A character reaches the printer's code page when both the host ANSI code page and that code page
// have it, as iconv says; otherwise it is "?". Only the bytes Windows-1252 leaves undefined, which
// the host code page carries as the C1 control of the same number, go through as that byte to a code
// page that leaves it undefined too (iconv knows no such byte).
TEST(CodificacaoDeTexto, EveryTableAgreesWithIconvForEveryCharacterOfTheBasicPlane) {
    const std::pair<uint16_t, const char*> paginas[] = {{437, "IBM437"}, {850, "IBM850"},  {852, "IBM852"},
                                                        {860, "IBM860"}, {1250, "CP1250"}, {1252, "CP1252"}};
    TIconv host("CP1252", "UTF-8");
    for (auto [cp, nome] : paginas) {
        SCOPED_TRACE(nome);
        TIconv pagina(nome, "UTF-8");
        const TVornTabelaAnsi& tabela = TabelaAnsiParaPagina(cp);
        int diferentes = 0;
        for (char32_t u = 0; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const std::string texto = UTF8(u);
            // Left undefined by Windows-1252; of them 0x81 and 0x90 by Windows-1250 too.
            const bool c1Indefinido = u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
            int esperado;
            if (c1Indefinido)
                esperado = cp == 1252 || (cp == 1250 && (u == 0x81 || u == 0x90)) ? static_cast<int>(u) : '?';
            else
                esperado = host.Byte(texto) >= 0 && pagina.Byte(texto) >= 0 ? pagina.Byte(texto) : '?';
            const std::string obtido = Codificado(texto, tabela);
            if (obtido.size() != 1 || static_cast<unsigned char>(obtido[0]) != esperado) {
                if (++diferentes <= 5)
                    ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(u) << ": " << std::dec
                                  << (obtido.empty() ? -1 : static_cast<unsigned char>(obtido[0]))
                                  << " instead of " << esperado;
            }
        }
        EXPECT_EQ(diferentes, 0);
    }
}

// The one pass gives the bytes of the two conversions it replaces, malformed UTF-8 and characters
// beyond the host code page included, for every code page and for the accent-free ASCII.
TEST(CodificacaoDeTexto, OnePassEqualsNarrowingThenTranslating) {
    const std::string textos[] = {
        "AÇÚCAR CRISTAL UNIÃO 1KG",
        "Pão de Açúcar ½ € ™ Š Ž œ ÿ ¤ ¦",
        "日本 😀 ☃ ŁódźĆ Ő ű",
        std::string("a\x80"
                    "b\xC3"
                    "c\xC0\xAF"
                    "d\xED\xA0\x80"
                    "e\xF4\x90\x80\x80"),
        std::string("\x00\x01\x02\x1B\x7F\r\n\t", 8),
        "\xC2\x81\xC2\x8D\xC2\x9D\xC2\x85",
        "",
    };
    for (uint16_t cp : {437, 850, 852, 860, 1250, 1252}) {
        for (const std::string& t : textos)
            EXPECT_EQ(Codificado(t, TabelaAnsiParaPagina(cp)), TranslateString(NativeStringToAnsi(t), cp, 0))
                << cp << " " << t;
    }
    for (const std::string& t : textos)
        EXPECT_EQ(Codificado(t, TabelaAnsiSemAcentos()), TiraAcentosAnsi(NativeStringToAnsi(t))) << t;
}
