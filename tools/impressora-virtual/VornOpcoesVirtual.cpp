/*
 * Turns the virtual printer's arguments into a TVornLinhaDeComando, which holds the reception and
 * preview config, a help flag and an error message. Arguments are read left to right, so a later
 * value option overrides an earlier one. The first bad argument returns at once with Erro set and
 * the config filled only up to that point. Qt's window options are skipped together with their
 * values, and width and height must be given together.
 */
#include "tools/impressora-virtual/VornOpcoesVirtual.h"

#include <charconv>
#include <cstdlib>

const char* const kUsoImpressoraVirtual =
    "uso: etiquetas-impressora-virtual [--tcp [HOST:]PORTA] [--serial]\n"
    "         [--modelo zpl|ppla|epl2|pplb|esc] [--dpi 203|300|600] [--largura MM --altura MM]\n"
    "         [--saida PASTA] [--sem-janela]\n"
    "         [--parar-de-ler-apos N] [--fechar-apos N] [--baud N] [--recusar]\n"
    "  --tcp          onde escutar (padrão 127.0.0.1:9100; porta 0: uma porta livre)\n"
    "  --serial       também um pseudo-terminal, usado como porta serial (o caminho é mostrado)\n"
    "  --saida        grava em PASTA/trabalho-NNNN/ um PNG por etiqueta e o trabalho recebido\n"
    "  --sem-janela   sem janela: uma linha por trabalho na saída padrão\n"
    "  --parar-de-ler-apos N  para de ler após N bytes, como uma impressora pausada\n"
    "  --fechar-apos N        fecha a conexão (ou desliga a linha serial) após N bytes\n"
    "  --baud N               lê no ritmo de uma linha serial de N baud\n"
    "  --recusar              recusa as conexões (a porta serial fica ocupada)\n"
    "As opções do Qt (-geometry LxA+X+Y, -display, -platform) valem para a janela.\n";

namespace {

// Accepts decimal digits only. from_chars rejects a sign, spaces and anything above the uint64_t
// range, and the end-pointer check rejects trailing text such as "10k".
bool Inteiro(const std::string& s, uint64_t& v) {
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The end pointer at the string's end means strtod consumed every character, and the value must
// also lie in (0, 2000].
bool Medida(const std::string& s, double& v) {
    char* fim = nullptr;
    v = std::strtod(s.c_str(), &fim);
    return !s.empty() && fim == s.c_str() + s.size() && v > 0 && v <= 2000;
}

} // namespace

TVornLinhaDeComando LerLinhaDeComando(const std::vector<std::string>& AArgs) {
    TVornLinhaDeComando r;
    TVornConfigImpressoraVirtual& c = r.Config;
    bool temLargura = false, temAltura = false;
    // Records the message and returns the result, so every failure is a single return statement.
    const auto erro = [&](const std::string& m) {
        r.Erro = m;
        return r;
    };
    for (size_t i = 0; i < AArgs.size(); ++i) {
        const std::string& a = AArgs[i];
        std::string v;
        // Takes the next argument as this option's value and advances i past it; it returns false
        // when the option is the last argument.
        const auto valor = [&] {
            if (i + 1 >= AArgs.size()) return false;
            v = AArgs[++i];
            return true;
        };
        uint64_t n = 0;
        if (a == "--tcp") {
            if (!valor()) return erro("falta o valor de --tcp");
            // Only the last colon splits host from port. For "[::1]:9100", dp is 5, the host
            // "[::1]" loses its brackets to become "::1", and the port is "9100". Without a colon
            // the whole value is the port and the host is left unchanged.
            const size_t dp = v.rfind(':');
            const std::string porta = dp == std::string::npos ? v : v.substr(dp + 1);
            if (dp != std::string::npos) {
                std::string host = v.substr(0, dp);
                if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
                    host = host.substr(1, host.size() - 2);
                // ":9100" and "[]:9100" leave an empty host and are refused.
                if (host.empty()) return erro("endereço TCP inválido: " + v);
                c.Recepcao.HostTCP = host;
            }
            // Port 0 passes. The upper bound is checked on the uint64_t before narrowing to
            // uint16_t.
            if (!Inteiro(porta, n) || n > 65535) return erro("porta TCP inválida: " + v);
            c.Recepcao.PortaTCP = static_cast<uint16_t>(n);
        } else if (a == "--serial") {
            c.Recepcao.Serial = true;
        } else if (a == "--modelo") {
            if (!valor()) return erro("falta o valor de --modelo");
            if (v == "zpl")
                c.Visualizacao.Linguagem = lgZplII;
            else if (v == "ppla")
                c.Visualizacao.Linguagem = lgPpla;
            else if (v == "epl2")
                c.Visualizacao.Linguagem = lgEpl2;
            else if (v == "pplb")
                c.Visualizacao.Linguagem = lgPplb;
            else if (v == "esc")
                c.Visualizacao.Linguagem = lgEscLabel;
            else
                return erro("modelo desconhecido: " + v);
        } else if (a == "--dpi") {
            if (!valor()) return erro("falta o valor de --dpi");
            // stoi only ever sees one of the three accepted strings, so it cannot throw.
            if (v != "203" && v != "300" && v != "600") return erro("resolução inválida: " + v);
            c.Visualizacao.DPI = std::stoi(v);
        } else if (a == "--largura" || a == "--altura") {
            double mm = 0;
            if (!valor() || !Medida(v, mm)) return erro("medida inválida em " + a);
            (a == "--largura" ? c.Visualizacao.LarguraMm : c.Visualizacao.AlturaMm) = mm;
            (a == "--largura" ? temLargura : temAltura) = true;
        } else if (a == "--saida") {
            // An empty folder is refused, since an empty Saida means nothing is written.
            if (!valor() || v.empty()) return erro("falta a pasta de --saida");
            c.Saida = v;
        } else if (a == "--sem-janela") {
            c.SemJanela = true;
        } else if (a == "--parar-de-ler-apos") {
            // 0 is accepted here, unlike --fechar-apos, which needs at least 1.
            if (!valor() || !Inteiro(v, n)) return erro("número de bytes inválido em --parar-de-ler-apos");
            c.Recepcao.PararDeLerApos = n;
        } else if (a == "--fechar-apos") {
            if (!valor() || !Inteiro(v, n) || n == 0)
                return erro("número de bytes inválido em --fechar-apos (1 ou mais)");
            c.Recepcao.FecharApos = n;
        } else if (a == "--baud") {
            // The range is checked on the uint64_t before narrowing to int.
            if (!valor() || !Inteiro(v, n) || n < 50 || n > 4000000)
                return erro("velocidade inválida em --baud (de 50 a 4000000)");
            c.Recepcao.Baud = static_cast<int>(n);
        } else if (a == "--recusar") {
            c.Recepcao.Recusar = true;
        } else if (a == "-geometry" || a == "-qwindowgeometry" || a == "-display" || a == "-platform") {
            // Qt's own options (where the window opens, which display): the application takes them.
            if (!valor()) return erro("falta o valor de " + a);
        } else if (a == "--ajuda" || a == "-h" || a == "--help") {
            // Help only sets the flag and parsing goes on, so a bad option after it still gives an
            // error.
            r.Ajuda = true;
        } else {
            return erro("opção desconhecida: " + a);
        }
    }
    // Checked after the loop, so the two sizes may come in either order.
    if (temLargura != temAltura) return erro("--largura e --altura vão juntas");
    return r;
}
