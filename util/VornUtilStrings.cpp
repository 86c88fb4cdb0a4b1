/*
 * Converts text between UTF-8 and single-byte code pages and holds the small string routines built
 * on them. Each code page is a table of code points for bytes 0x80..0xFF plus a sorted reverse map
 * that encoding searches. Every page is built once, lazily, on the first FindCodePage call. Public
 * conversions reach a page through CodePageOrFail, which throws std::runtime_error for an
 * unsupported number. Characters a page cannot hold and undefined bytes become '?'. Per-byte
 * tables for the label text, padding, character classes, accent stripping, delimited-list
 * splitting, line-break normalisation and hex dumps build on these conversions.
 */
#include "util/VornUtilStrings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "util/VornUtilBase.h"
#include "util/VornUtilCodePageTables.h"

std::string VornStr(const std::string& s) {
    return s;
}

// ---- Code pages -------------------------------------------------------------------------------

namespace {

constexpr char kDefaultChar = '?';

struct CodePage {
    // The table's entry i is the code point of byte 0x80 + i, and 0 marks a byte the page does not
    // define.
    const std::array<char16_t, 128>* upper;
    bool c1PassThrough; // undefined bytes stand for the C1 control of the same number
    // Unicode -> byte for the upper half, sorted by code point.
    std::vector<std::pair<char32_t, uint8_t>> reverse;
};

CodePage MakeCodePage(const std::array<char16_t, 128>& upper, bool c1PassThrough) {
    CodePage cp{&upper, c1PassThrough, {}};
    for (int i = 0; i < 128; ++i) {
        char32_t u = upper[i];
        if (u == 0) {
            // Pages without pass-through leave undefined bytes out of the reverse map. Pages with
            // it map U+0080+i back to byte 0x80+i, so C1 controls round-trip.
            if (!c1PassThrough) continue;
            u = static_cast<char32_t>(0x80 + i);
        }
        cp.reverse.emplace_back(u, static_cast<uint8_t>(0x80 + i));
    }
    // Sorted by code point and then by byte, which is what the lower_bound in Encode needs.
    std::sort(cp.reverse.begin(), cp.reverse.end());
    return cp;
}

const CodePage* FindCodePage(uint16_t CP) {
    using namespace vorn_codepages;
    // Function-local statics are initialised once, thread-safely, and all six are built on the
    // first call whatever CP asks for.
    static const CodePage cp437 = MakeCodePage(kCP437, false);
    static const CodePage cp850 = MakeCodePage(kCP850, false);
    static const CodePage cp852 = MakeCodePage(kCP852, false);
    static const CodePage cp860 = MakeCodePage(kCP860, false);
    static const CodePage cp1250 = MakeCodePage(kCP1250, true);
    static const CodePage cp1252 = MakeCodePage(kCP1252, true);
    switch (CP) {
    // Page 0 selects Windows-1252.
    case 0:
    case 1252:
        return &cp1252;
    case 437:
        return &cp437;
    case 850:
        return &cp850;
    case 852:
        return &cp852;
    case 860:
        return &cp860;
    case 1250:
        return &cp1250;
    default:
        return nullptr;
    }
}

const CodePage& CodePageOrFail(uint16_t CP) {
    const CodePage* cp = FindCodePage(CP);
    if (!cp) throw std::runtime_error("Página de código " + std::to_string(CP) + " não suportada");
    return *cp;
}

// Code point of the byte; 0xFFFD for a byte the code page does not define.
char32_t Decode(const CodePage& cp, uint8_t b) {
    // Bytes below 0x80 decode to themselves in every page.
    if (b < 0x80) return b;
    const char16_t u = (*cp.upper)[b - 0x80];
    if (u != 0) return u;
    return cp.c1PassThrough ? char32_t(b) : char32_t(0xFFFD);
}

char Encode(const CodePage& cp, char32_t u) {
    if (u < 0x80) return static_cast<char>(u);
    // Searching with byte 0 lands on the first pair for u, if there is one.
    auto it = std::lower_bound(cp.reverse.begin(), cp.reverse.end(), std::make_pair(u, uint8_t(0)));
    if (it != cp.reverse.end() && it->first == u) return static_cast<char>(it->second);
    return kDefaultChar;
}

void AppendUTF8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        // Two bytes carry up to 11 bits, so U+00E9 gives 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i], advancing i. A malformed sequence (stray continuation byte,
// truncated or overlong sequence, surrogate, value above U+10FFFF) consumes one byte and gives
// 0xFFFD.
char32_t NextUTF8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    char32_t u;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, u = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, u = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, u = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A truncated sequence at the end consumes only its lead byte. Each remaining byte then
    // decodes as a stray continuation, giving another 0xFFFD apiece.
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        u = (u << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms. C0 80 builds 0, which is below 0x80, so it gives 0xFFFD
    // for C0 and another for the stray 80.
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return u;
}

// The host ANSI byte of every code point below 256, then of the others by search.
char AnsiDe(char32_t u) {
    // Caches Encode for U+0000..U+00FF, so most label characters skip the binary search.
    static const std::array<char, 256> baixos = [] {
        std::array<char, 256> t{};
        const CodePage& cp = *FindCodePage(kHostAnsiCodePage);
        for (char32_t c = 0; c < 256; ++c)
            t[c] = Encode(cp, c);
        return t;
    }();
    if (u < 256) return baixos[u];
    return Encode(*FindCodePage(kHostAnsiCodePage), u);
}

} // namespace

bool CodePageSupported(uint16_t CP) {
    return FindCodePage(CP) != nullptr;
}

// One output byte per decoded code point, so each malformed UTF-8 byte becomes one '?'.
std::string UTF8ToCodePage(std::string_view AText, uint16_t CP) {
    const CodePage& cp = CodePageOrFail(CP);
    std::string r;
    r.reserve(AText.size());
    size_t i = 0;
    while (i < AText.size())
        r += Encode(cp, NextUTF8(AText, i));
    return r;
}

std::string CodePageToUTF8(std::string_view ABytes, uint16_t CP) {
    const CodePage& cp = CodePageOrFail(CP);
    std::string r;
    r.reserve(ABytes.size() + ABytes.size() / 2);
    for (char c : ABytes) {
        const char32_t u = Decode(cp, static_cast<uint8_t>(c));
        // Decode gives 0xFFFD only for a byte undefined in a page without pass-through, and such a
        // byte is written as '?'.
        if (u == 0xFFFD)
            r += kDefaultChar;
        else
            AppendUTF8(r, u);
    }
    return r;
}

std::string NativeStringToAnsi(std::string_view AText) {
    return UTF8ToCodePage(AText, kHostAnsiCodePage);
}

std::string AnsiToNativeString(std::string_view AAnsi) {
    return CodePageToUTF8(AAnsi, kHostAnsiCodePage);
}

// A round trip through the host page, so characters the page lacks come back as '?' while the
// result stays UTF-8.
std::string VornStrToAnsi(std::string_view AText) {
    return AnsiToNativeString(NativeStringToAnsi(AText));
}

// The destination page comes first among the arguments. Every byte is decoded in the source page
// and encoded in the destination, so the output always has as many bytes as S.
std::string TranslateString(std::string_view S, uint16_t CP_Destino, uint16_t CP_Atual) {
    const CodePage& from = CodePageOrFail(CP_Atual);
    const CodePage& to = CodePageOrFail(CP_Destino);
    std::string r;
    r.reserve(S.size());
    for (char c : S) {
        const char32_t u = Decode(from, static_cast<uint8_t>(c));
        r += (u == 0xFFFD) ? kDefaultChar : Encode(to, u);
    }
    return r;
}

// ---- Label text in one pass ------------------------------------------------------------------

const TVornTabelaAnsi& TabelaAnsiParaPagina(uint16_t CP) {
    // Validates first, so an unsupported page throws instead of falling into the 1252 default
    // below.
    CodePageOrFail(CP);
    static const auto tabela = [](uint16_t cp) {
        TVornTabelaAnsi t{};
        for (int b = 0; b < 256; ++b)
            t[b] = TranslateString(std::string(1, static_cast<char>(b)), cp, 0)[0];
        return t;
    };
    static const TVornTabelaAnsi t437 = tabela(437), t850 = tabela(850), t852 = tabela(852),
                                 t860 = tabela(860), t1250 = tabela(1250), t1252 = tabela(1252);
    switch (CP) {
    case 437:
        return t437;
    case 850:
        return t850;
    case 852:
        return t852;
    case 860:
        return t860;
    case 1250:
        return t1250;
    default: // 0 and 1252
        return t1252;
    }
}

const TVornTabelaAnsi& TabelaAnsiSemAcentos() {
    static const TVornTabelaAnsi t = [] {
        TVornTabelaAnsi r{};
        for (int b = 0; b < 256; ++b)
            r[b] = TiraAcentosAnsi(std::string(1, static_cast<char>(b)))[0];
        return r;
    }();
    return t;
}

char AnsiDoCaractere(std::string_view Texto, size_t& i) {
    // Reads one UTF-8 character, advancing i past all its bytes, and gives its host ANSI byte or
    // '?'.
    return AnsiDe(NextUTF8(Texto, i));
}

void AcrescentarCodificado(std::string_view Texto, const TVornTabelaAnsi& Tabela, std::string& Saida) {
    // Reserves one output byte per input byte, and each byte handed to the lambda is appended to
    // Saida.
    Saida.reserve(Saida.size() + Texto.size());
    TVornTextoImpressora{Texto, &Tabela}.ParaCadaByte([&](char c) { Saida += c; });
}

// ---- Padding and numbers as text --------------------------------------------------------------

char AnsiChr(uint8_t b) {
    return static_cast<char>(b);
}

namespace {

bool IsContinuation(char c) {
    return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

// Byte length of the first n code points of s (all of s when it has fewer), and their count.
std::pair<size_t, int32_t> PrefixOfCodePoints(std::string_view s, int32_t n) {
    // Counts lead bytes and stops at the lead byte of character n + 1. For "aéb" (bytes a C3 A9 b)
    // and n = 2 it returns 3 bytes and 2 characters.
    size_t i = 0;
    int32_t count = 0;
    while (i < s.size()) {
        if (!IsContinuation(s[i])) {
            if (count == n) break;
            ++count;
        }
        ++i;
    }
    return {i, count};
}

std::string_view TrimControls(std::string_view s) {
    // Strips bytes 0..32, controls and spaces, from both ends.
    while (!s.empty() && static_cast<uint8_t>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<uint8_t>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string PadLeft(std::string_view AString, int32_t nLen, char Caracter) {
    // Keeps the first nLen code points and pads on the left with Caracter up to nLen characters.
    // "42" to 5 with '0' gives "00042", "123456" to 4 gives "1234", and "é" counts as one
    // character.
    if (nLen <= 0) return {};
    const auto [bytes, count] = PrefixOfCodePoints(AString, nLen);
    std::string r(static_cast<size_t>(nLen - count), Caracter);
    r.append(AString.substr(0, bytes));
    return r;
}

int32_t PosLast(std::string_view SubStr, std::string_view S) {
    // Returns the 1-based position of the last occurrence, or 0 when there is none or SubStr is
    // empty. "a" in "banana" gives 6.
    if (SubStr.empty()) return 0;
    const size_t p = S.rfind(SubStr);
    return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

std::string Poem_Zeros(std::string_view Texto, int32_t Tamanho) {
    // Trims first, so " 7 " to 3 gives "007".
    return PadLeft(TrimControls(Texto), Tamanho, '0');
}

std::string Poem_Zeros(int64_t NumInteiro, int32_t Tamanho) {
    return Poem_Zeros(std::to_string(NumInteiro), Tamanho);
}

std::string IntToStrZero(int64_t NumInteiro, int32_t Tamanho) {
    return Poem_Zeros(NumInteiro, Tamanho);
}

// ---- Character classes ------------------------------------------------------------------------

bool CharIsAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool CharIsNum(char c) {
    return c >= '0' && c <= '9';
}
bool CharIsHexa(char c) {
    return CharIsNum(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool CharIsAlphaNum(char c) {
    return CharIsAlpha(c) || CharIsNum(c);
}

bool StrIsNumber(std::string_view S) {
    return !S.empty() && std::all_of(S.begin(), S.end(), CharIsNum);
}

bool StrIsHexa(std::string_view S) {
    // Unlike StrIsNumber, an empty string gives true.
    return std::all_of(S.begin(), S.end(), CharIsHexa);
}

std::string OnlyAlphaNum(std::string_view AValue) {
    std::string r;
    // Only ASCII letters and digits are kept, so accented letters are dropped.
    std::copy_if(AValue.begin(), AValue.end(), std::back_inserter(r), CharIsAlphaNum);
    return r;
}

// ---- Accents ----------------------------------------------------------------------------------

char TiraAcento(char AChar) {
    const auto b = static_cast<uint8_t>(AChar);
    // Bytes below 192, 128..191 included, are returned unchanged.
    if (b < 192) return AChar;
    // Windows-1252 bytes 192 (À) to 255 (ÿ).
    static constexpr char kPlain[65] = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbB"
                                       "aaaaaaaceeeeiiiionooooo/0uuuuyby";
    // The table is indexed by the byte minus 192, so 0xE9 (é) reads index 41, which holds 'e'.
    return kPlain[b - 192];
}

std::string TiraAcentosAnsi(std::string_view AAnsi) {
    std::string r(AAnsi.size(), ' ');
    for (size_t i = 0; i < AAnsi.size(); ++i) {
        const auto b = static_cast<uint8_t>(TiraAcento(AAnsi[i]));
        // After accent stripping, BS, LF, CR and printable ASCII are kept, and every other byte
        // becomes a blank, so the length never changes.
        if (b == 8 || b == 10 || b == 13 || (b >= 32 && b <= 126)) r[i] = static_cast<char>(b);
    }
    return r;
}

std::string TiraAcentos(std::string_view AString) {
    // Characters missing from the host page arrive as '?', which is printable and kept.
    return TiraAcentosAnsi(NativeStringToAnsi(AString));
}

// ---- Lists and line breaks --------------------------------------------------------------------

int32_t AddDelimitedTextToList(std::string_view AText, char ADelimiter, TVornStringList& AStringList,
                               char AQuoteChar) {
    // Empty text adds nothing and returns 0, while "a,,b" gives three items with an empty one in
    // the middle. A quoted field keeps delimiters, a doubled quote stands for one quote, and text
    // after the closing quote is appended up to the next delimiter, so "\"x,y\"z,w" gives "x,yz"
    // and "w". An unclosed quote runs to the end of the text.
    if (AText.empty()) return 0;
    int32_t n = 0;
    size_t i = 0;
    for (;;) {
        std::string item;
        if (i < AText.size() && AText[i] == AQuoteChar) {
            ++i;
            while (i < AText.size()) {
                if (AText[i] == AQuoteChar) {
                    if (i + 1 < AText.size() && AText[i + 1] == AQuoteChar) {
                        item += AQuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i; // closing quote
                    break;
                }
                item += AText[i++];
            }
        }
        const size_t d = AText.find(ADelimiter, i);
        item.append(AText.substr(i, d == std::string_view::npos ? std::string_view::npos : d - i));
        // n counts the calls to Add, whatever the list keeps.
        AStringList.Add(std::move(item));
        ++n;
        if (d == std::string_view::npos) break;
        i = d + 1; // a delimiter at the very end leads to one more, empty, item
    }
    return n;
}

std::string ChangeLineBreak(std::string_view AText, std::string_view NewLineBreak) {
    // Text made only of blanks and controls, empty text included, comes back untouched, breaks and
    // all, so "\r\n" stays as it is.
    if (std::all_of(AText.begin(), AText.end(), [](char c) { return static_cast<uint8_t>(c) <= 32; }))
        return std::string(AText);
    std::string r;
    r.reserve(AText.size() + AText.size() / 16);
    const size_t n = AText.size();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = AText[i];
        if (c != '\r' && c != '\n') continue;
        r.append(AText.substr(start, i - start));
        r.append(NewLineBreak);
        // CR LF is one break, while LF CR is two.
        if (c == '\r' && i + 1 < n && AText[i + 1] == '\n') ++i;
        start = i + 1;
    }
    r.append(AText.substr(start));
    return r;
}

// ---- Binary data as text ----------------------------------------------------------------------

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
}

std::string AsciiToHex(std::string_view ABinaryString) {
    std::string r;
    r.reserve(ABinaryString.size() * 2);
    for (char c : ABinaryString) {
        const auto b = static_cast<uint8_t>(c);
        // Two upper-case digits per byte, so byte 27 gives "1B".
        r += kHex[b >> 4];
        r += kHex[b & 0x0F];
    }
    return r;
}

std::string BinaryStringToString(std::string_view AString) {
    std::string r;
    r.reserve(AString.size());
    for (char c : AString) {
        const auto b = static_cast<uint8_t>(c);
        // Bytes 32..127 (DEL included) are copied, and any other byte becomes \xHH, so 10 gives
        // "\x0A".
        if (b >= 32 && b <= 127) {
            r += c;
        } else {
            r += "\\x";
            r += kHex[b >> 4];
            r += kHex[b & 0x0F];
        }
    }
    return r;
}
