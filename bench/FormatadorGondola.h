#pragma once
// A print run of gondola labels two ways, for the composition benchmark and its test:
//
// - through the label component, as the print run drives it: per label IniciarEtiqueta, the
//   layout's drawing calls (millimetres at 203 dpi, the settings tab's defaults: left margin 5 mm,
//   code page 850, memory clearing, temperature 10, advance 600), FinalizarEtiqueta with one copy
//   and the advance; one Imprimir at the end;
// - by a plain formatter of each printer language, which appends the same bytes to one reserved
//   buffer: each command formatted from its values (millimetres to dots, numbers in decimal), the
//   description narrowed to code page 850 through a table that glibc's iconv fills, the fields
//   escaped or quoted as the language wants; a label's opening and closing commands, which follow
//   from the settings alone, written once and copied for every label. Its buffer's pages are
//   handled as the component's are: once the job passes 256 KB, the next 256 KB are made resident
//   in one call before they are written (the first 256 KB come page by page, for both).
//
// The test tests/engine/VornETQFormatadorTest.cpp checks that both give the same bytes.

#include "engine/VornETQ.h"
#include "util/VornUtilMemoria.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gondola_bench {

struct TProduto {
    std::string barras;
    std::string descricao; // UTF-8
    double preco;
};

// Valid EAN-13 codes from a 12-digit stem.
inline std::string Ean13(long long stem) {
    char d[13];
    std::snprintf(d, sizeof d, "%012lld", stem);
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += (d[i] - '0') * (i % 2 ? 3 : 1);
    return std::string(d, 12) + char('0' + (10 - soma % 10) % 10);
}

// A thousand products with Portuguese descriptions (accents go through the code page encoding).
inline const std::vector<TProduto>& Produtos() {
    static const std::vector<TProduto> produtos = [] {
        const char* nomes[] = {"AÇÚCAR CRISTAL UNIÃO 1KG",  "ARROZ TIPO 1 5KG",   "FEIJÃO CARIOCA 1KG",
                               "CAFÉ TORRADO E MOÍDO 500G", "ÓLEO DE SOJA 900ML", "MACARRÃO ESPAGUETE 500G",
                               "LEITE UHT INTEGRAL 1L",     "SABÃO EM PÓ 1KG",    "PÃO DE FORMA 400G",
                               "FARINHA DE MANDIOCA 1KG"};
        std::vector<TProduto> v;
        for (int i = 0; i < 1000; ++i)
            v.push_back({Ean13(789100000000LL + i * 37), nomes[i % 10], 1.99 + (i * 7919 % 250000) / 100.0});
        return v;
    }();
    return produtos;
}

// The price as the label prints it, "##,##0.00" with '.' grouping thousands and ',' before the
// decimals, into a buffer of the caller's (the text is at most 15 bytes).
inline std::string_view FormatarPreco(double preco, char (&buf)[32]) {
    const long long centavos = static_cast<long long>(preco * 100 + 0.5);
    char digitos[24];
    const int n =
        static_cast<int>(std::to_chars(digitos, digitos + sizeof digitos, centavos / 100).ptr - digitos);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) buf[k++] = '.';
        buf[k++] = digitos[i];
    }
    buf[k++] = ',';
    buf[k++] = static_cast<char>('0' + centavos % 100 / 10);
    buf[k++] = static_cast<char>('0' + centavos % 10);
    return {buf, static_cast<size_t>(k)};
}

constexpr int32_t kAvanco = 600;

// The settings tab's defaults, as activation gives them to the component.
inline void Configurar(TVornETQ& etq, TVornETQModelo modelo) {
    etq.SetModelo(modelo);
    etq.SetDPI(dpi203);
    etq.SetLimparMemoria(true);
    etq.SetTemperatura(10);
    etq.SetVelocidade(-1);
    etq.SetBackFeed(bfNone);
    etq.SetUnidade(etqMilimetros);
    etq.SetMargemEsquerda(5);
    etq.SetOrigem(ogNone);
    etq.SetPaginaDeCodigo(pce850);
}

// One label's drawing calls in the print run's layout ("GÔNDOLA 1 COLUNA"), its variant following the
// model; store data goes through TextoLiteral as the print run sends it.
inline void DesenharGondola(TVornETQ& etq, const TProduto& p) {
    char buf[32];
    const std::string preco(FormatarPreco(p.preco, buf));
    const std::string descricao = etq.TextoLiteral(p.descricao);
    const std::string barras = etq.TextoLiteral(p.barras);
    switch (etq.Modelo()) {
    case etqZPLII:
        etq.ImprimirCaixa(3, 3, 90, 5, 5, 0, 4);
        etq.ImprimirTexto(orNormal, "S", 10, 10, 8, 3, descricao, 0, false);
        etq.ImprimirBarras(orNormal, barEAN13, 2, 2, 13, 5, barras, 10, becSIM);
        etq.ImprimirCaixa(13, 32, 56, 17, 1, 1, 0);
        etq.ImprimirTexto(orNormal, "G", 40, 80, 18, 35, "R$", 0, false);
        etq.ImprimirTexto(orNormal, "G", 55, 100, 15, 50, preco, 0, false);
        break;
    case etqEscLabel:
        etq.DefinirCor(0xFF0000, 255, 0x00FFFF, 200);
        etq.ImprimirCaixa(2, 1, 85, 7, 7, 0, 4);
        etq.DefinirCorPadrao();
        etq.ImprimirTexto(orNormal, "S", 9, 7, 9, 3, descricao, 0, false);
        etq.DefinirCor(0x0000FF, 255, 0xFFFFFF, 0);
        etq.ImprimirBarras(orNormal, barEAN13, 2, 2, 15, 5, barras, 10, becSIM);
        etq.DefinirCor(0x000000, 255, 0x008000, 150);
        etq.ImprimirCaixa(13, 32, 56, 17, 1, 1, 0);
        etq.DefinirCorPadrao();
        etq.ImprimirTexto(orNormal, "G", 40, 80, 18, 35, "R$", 0, false);
        etq.ImprimirTexto(orNormal, "G", 55, 100, 15, 50, preco, 0, false);
        break;
    default:
        etq.DefinirCor(0xFF0000, 0, 0x000000, 0);
        etq.ImprimirTexto(orNormal, 2, 2, 1, 8, 3, descricao, 0, false);
        etq.ImprimirBarras(orNormal, barEAN13, 2, 2, 13, 5, barras, 10, becSIM);
        etq.ImprimirCaixa(10, 32, 56, 13, 1, 1, 0);
        etq.ImprimirTexto(orNormal, 3, 3, 2, 16, 35, "R$", 0, false);
        etq.ImprimirTexto(orNormal, 3, 4, 4, 12, 50, preco, 0, false);
        break;
    }
}

// The print run's labels on an active component, every one finished, and the job sent.
inline void ComporComOComponente(TVornETQ& etq, int64_t etiquetas) {
    const auto& produtos = Produtos();
    for (int64_t i = 0; i < etiquetas; ++i) {
        etq.IniciarEtiqueta();
        DesenharGondola(etq, produtos[static_cast<size_t>(i) % produtos.size()]);
        etq.FinalizarEtiqueta(1, kAvanco);
    }
    etq.Imprimir(1, kAvanco);
}

// ---- The plain formatters ----------------------------------------------------------------------

// Latin-1 (U+0000 to U+00FF) to code page 850, filled by iconv; "?" for what 850 lacks.
inline const std::array<char, 256>& Tabela850() {
    static const std::array<char, 256> t = [] {
        std::array<char, 256> r{};
        iconv_t cd = iconv_open("CP850", "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open CP850");
        for (int u = 0; u < 256; ++u) {
            char in[2] = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
            char* ip = in;
            size_t il = 2;
            if (u < 0x80) {
                in[0] = static_cast<char>(u);
                il = 1;
            }
            char out[4];
            char* op = out;
            size_t ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            r[u] = (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op == out) ? '?' : out[0];
        }
        iconv_close(cd);
        return r;
    }();
    return t;
}

// The descriptions of the benchmark are Latin-1 letters in UTF-8: one or two bytes per character.
inline char* Para850(char* p, std::string_view utf8) {
    const auto& t = Tabela850();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            *p++ = t[b];
        } else {
            const auto c = static_cast<unsigned char>(utf8[++i]);
            *p++ = t[((b & 0x1F) << 6) | (c & 0x3F)];
        }
    }
    return p;
}

// A plain formatter's pieces: each command is written into a buffer on the stack and appended to
// the job in one piece.
struct TLinha {
    char b[512];
    char* p = b;

    TLinha& operator<<(std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
        return *this;
    }
    TLinha& operator<<(char c) {
        *p++ = c;
        return *this;
    }
    TLinha& operator<<(int v) {
        p = std::to_chars(p, p + 12, v).ptr;
        return *this;
    }
    // v as exactly n digits (0 <= v < 10^n).
    TLinha& Zeros(int v, int n) {
        for (int i = n - 1; i >= 0; --i, v /= 10)
            p[i] = static_cast<char>('0' + v % 10);
        p += n;
        return *this;
    }
    // ZPL II field data: "\", "^", "~", control bytes and bytes above 127 as "\" and two hexadecimal
    // digits after ^FH\.
    TLinha& CampoZpl(std::string_view bytes) {
        static const char* d = "0123456789ABCDEF";
        const auto escapar = [](unsigned char c) {
            return c == '\\' || c == '^' || c == '~' || c < 32 || c > 127;
        };
        bool algum = false;
        for (unsigned char c : bytes)
            algum |= escapar(c);
        *this << (algum ? "^FH\\^FD" : "^FD");
        for (unsigned char c : bytes) {
            if (escapar(c)) {
                *p++ = '\\';
                *p++ = d[c >> 4];
                *p++ = d[c & 15];
            } else {
                *p++ = static_cast<char>(c);
            }
        }
        return *this << "^FS";
    }
    // EPL2 text: between double quotes, backslashes and quotes escaped.
    TLinha& CampoEpl2(std::string_view bytes) {
        *p++ = '"';
        for (char c : bytes) {
            if (c == '\\' || c == '"') *p++ = '\\';
            *p++ = c;
        }
        *p++ = '"';
        return *this;
    }
    void Para(std::string& job, std::string_view quebra) {
        *this << quebra;
        job.append(b, static_cast<size_t>(p - b));
    }
};

// Millimetres to dots at 203 dpi, half to even.
inline int Pontos(int mm) {
    return static_cast<int>(std::nearbyint(mm * (203.0 / 2.54 / 10.0)));
}

// The colours of a field (ESC/Label): red in bits 0-7, green in 8-15, blue in 16-23.
struct TCores {
    uint32_t frente = 0;
    int opFrente = 255;
    uint32_t fundo = 0xFFFFFF;
    int opFundo = 0;
};

inline void Cor(TLinha& l, uint32_t c, int op) {
    l << static_cast<int>(c & 255) << ',' << static_cast<int>((c >> 8) & 255) << ','
      << static_cast<int>((c >> 16) & 255) << ',' << op << ",D";
}

// The same job as ComporComOComponente, written straight into one reserved buffer, each command
// formatted from its values. Only the languages of the benchmark.
inline std::string FormatarJob(TVornETQModelo modelo, int64_t etiquetas) {
    const auto& produtos = Produtos();
    std::string job;
    job.reserve(static_cast<size_t>(etiquetas) * (modelo == etqEscLabel ? 540
                                                  : modelo == etqZPLII  ? 300
                                                                        : 190));
    const bool zpl = modelo == etqZPLII || modelo == etqEscLabel;
    const std::string_view q = modelo == etqPpla ? "\r" : zpl ? "\r\n" : "\n";
    // The opening and closing commands of a label follow from the settings: the same for every label.
    std::string abertura, fecho, fim;
    switch (modelo) {
    case etqZPLII:
        abertura = "^XA\r\n^MMT\r\n^MCY\r\n~SD10\r\n^PON\r\n^CI13\r\n";
        fecho = "^PQ1\r\n^XZ\r\n^PH\r\n";
        fim = "^MCY\r\n";
        break;
    case etqEscLabel:
        abertura = "^XA\r\n^S(CLM,D,W\r\n^MMT\r\n^MCY\r\n^S(CLR,R,200\r\n^S(CLR,P,200\r\n^S(CLR,Z,200\r\n"
                   "^PON\r\n^CI13\r\n";
        fecho = "^PQ1\r\n^XZ\r\n^PH\r\n";
        fim = "^MCY\r\n";
        break;
    case etqPpla:
        abertura = "\x02L\r\x02V0\r\x02m\r\x02Q\rH10\rD11\r\x02KI<2\r";
        fecho = "Q0001\rE\r\x02"
                "f" +
                std::to_string(kAvanco + 220) + "\r";
        fim = "\x02Q\r";
        break;
    default: // EPL2, PPLB
        abertura = "R0,0\nO\nN\nD10\nZB\nI8,1,001\n";
        fecho = "P1\n";
        fim = "N\n";
        break;
    }
    const int margem = 5;
    TCores cores;
    const auto fo = [&](TLinha& l, int v, int h) {
        l << "^FO" << Pontos(h + margem) << ',' << Pontos(v);
        if (modelo == etqEscLabel) {
            l << "^F(C";
            Cor(l, cores.frente, cores.opFrente);
            l << ',';
            Cor(l, cores.fundo, cores.opFundo);
        }
    };
    // ZPL II: the colour comes after the font of a text; elsewhere right after the position.
    const auto caixaZ = [&](int v, int h, int larg, int alt, int esp, int canto) {
        TLinha l;
        fo(l, v, h);
        l << "^GB" << Pontos(larg) << ',' << Pontos(alt) << ',' << std::max(Pontos(esp), 1) << ",B," << canto
          << "^FS^FS";
        l.Para(job, q);
    };
    const auto textoZ = [&](int v, int h, char fonte, int mv, int mh, std::string_view bytes) {
        TLinha l;
        l << "^FO" << Pontos(h + margem) << ',' << Pontos(v) << "^A" << fonte << 'N' << ',' << mv << ','
          << mh;
        if (modelo == etqEscLabel) {
            l << "^F(C";
            Cor(l, cores.frente, cores.opFrente);
            l << ',';
            Cor(l, cores.fundo, cores.opFundo);
        }
        l.CampoZpl(bytes).Para(job, q);
    };
    const auto barrasZ = [&](int v, int h, std::string_view barras) {
        TLinha l;
        fo(l, v, h);
        l << "^BY" << 2 << ",," << 10 << "^BEN," << Pontos(10) << ",Y,N";
        l.CampoZpl(barras).Para(job, q);
    };
    const auto registroP = [&](const char* inicio, int v, int h) {
        TLinha l;
        l << inicio;
        l.Zeros(v * 10, 4).Zeros((h + margem) * 10, 4);
        return l;
    };
    const auto xy = [&](TLinha& l, int v, int h) { l << Pontos(h + margem) << ',' << Pontos(v); };

    char texto[256];
    char buf[32];
    constexpr size_t kPasso = 256 * 1024;
    size_t residente = kPasso;
    for (int64_t i = 0; i < etiquetas; ++i) {
        // A label is well under 4 KB: the step ahead is resident before the label can reach it.
        if (job.size() + 4096 > residente && residente < job.capacity()) {
            const size_t ate = std::min(residente + kPasso, job.capacity());
            TornarResidente(job.data() + residente, job.data() + ate);
            residente = ate;
        }
        const TProduto& produto = produtos[static_cast<size_t>(i) % produtos.size()];
        const std::string_view descricao(texto,
                                         static_cast<size_t>(Para850(texto, produto.descricao) - texto));
        const std::string_view preco = FormatarPreco(produto.preco, buf);
        job += abertura;
        switch (modelo) {
        case etqZPLII:
            caixaZ(3, 3, 90, 5, 5, 4);
            textoZ(8, 3, 'S', 10, 10, descricao);
            barrasZ(13, 5, produto.barras);
            caixaZ(13, 32, 56, 17, 1, 0);
            textoZ(18, 35, 'G', 80, 40, "R$");
            textoZ(15, 50, 'G', 100, 55, preco);
            break;
        case etqEscLabel:
            cores = {0xFF0000, 255, 0x00FFFF, 200};
            caixaZ(2, 1, 85, 7, 7, 4);
            cores = {};
            textoZ(9, 3, 'S', 7, 9, descricao);
            cores = {0x0000FF, 255, 0xFFFFFF, 0};
            barrasZ(15, 5, produto.barras);
            cores = {0x000000, 255, 0x008000, 150};
            caixaZ(13, 32, 56, 17, 1, 0);
            cores = {};
            textoZ(18, 35, 'G', 80, 40, "R$");
            textoZ(15, 50, 'G', 100, 55, preco);
            break;
        case etqPpla: {
            // Boxes take their size and thickness in PPLA units as given.
            (registroP("1221000", 8, 3) << descricao).Para(job, q);
            (registroP("1F22100", 13, 5) << produto.barras).Para(job, q);
            TLinha caixa = registroP("1X11000", 10, 32);
            (caixa << 'B').Zeros(56, 3).Zeros(13, 3).Zeros(1, 3).Zeros(1, 3).Para(job, q);
            (registroP("1332000", 16, 35) << "R$").Para(job, q);
            (registroP("1344000", 12, 50) << preco).Para(job, q);
            break;
        }
        default: { // EPL2, PPLB
            TLinha a;
            a << 'A';
            xy(a, 8, 3);
            (a << ",0,2,2,1,N,").CampoEpl2(descricao).Para(job, q);
            TLinha b;
            b << 'B';
            xy(b, 13, 5);
            (b << ",0,E30,2,2," << Pontos(10) << ",B,").CampoEpl2(produto.barras).Para(job, q);
            TLinha x;
            x << 'X';
            xy(x, 10, 32);
            x << ',' << Pontos(1) << ',';
            xy(x, 10 + 13, 32 + 56);
            x.Para(job, q);
            TLinha r;
            r << 'A';
            xy(r, 16, 35);
            (r << ",0,3,3,2,N,").CampoEpl2("R$").Para(job, q);
            TLinha p;
            p << 'A';
            xy(p, 12, 50);
            (p << ",0,3,4,4,N,").CampoEpl2(preco).Para(job, q);
            break;
        }
        }
        job += fecho;
    }
    job += fim;
    return job;
}

} // namespace gondola_bench
