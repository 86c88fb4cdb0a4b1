/*
 * Adapts the ZPL II writer to ESC/Label printers by overriding only the commands whose text
 * differs; each override returns one command string. Settings are read from inherited fields
 * (fDeteccaoEtiqueta, fDimensoes, fDPI, fVelocidade, fCorFrente, fCorFundo), not from arguments,
 * so each result reflects the writer's current state. Colour is produced in two ways: as a string
 * by ComandoCor and straight into an output buffer by EscreverCor. Both must produce the same
 * bytes.
 */
#include "engine/writers/VornETQEscLabel.h"

#include <iterator>
#include <stdexcept>

#include "engine/VornImage.h"
#include "util/VornUtilStrings.h"

namespace {

std::string N(int64_t v) {
    return std::to_string(v);
}

// One colour as "R,G,B,opacity,D"; for example, red at opacity 100 gives "255,0,0,100,D".
std::string Cor(const TVornETQCor& c) {
    return N(c.R()) + "," + N(c.G()) + "," + N(c.B()) + "," + N(c.Opacidade()) + ",D";
}

} // namespace

// All ZPL II behaviour is inherited; only the model name and the copy limit change here.
TVornETQEscLabel::TVornETQEscLabel(TVornETQ* AOwner) : TVornETQZplII(AOwner) {
    fpModeloStr = "EscLabel";
    fpLimiteCopias = 99999999;
}

std::string TVornETQEscLabel::ComandoDeteccao() {
    // No detection sends N and black mark sends M. Every other mode falls to W.
    switch (fDeteccaoEtiqueta) {
    case mdeNone:
        return "^S(CLM,D,N";
    case mdeBlackMark:
        return "^S(CLM,D,M";
    default:
        return "^S(CLM,D,W";
    }
}

std::string TVornETQEscLabel::ComandoDimensoes() {
    std::string r;
    // A dimension that is zero or negative is left out, so the printer keeps its own value. The
    // others are converted to dots before they are written.
    const auto dimensao = [&](const char* codigo, int32_t valor) {
        if (valor > 0)
            AdicionarComandos(std::string("^S(CLS,") + codigo + "," + N(ConverterUnidade(etqDots, valor)), r);
    };
    dimensao("P", fDimensoes.Largura());
    dimensao("L", fDimensoes.Altura());
    dimensao("C", fDimensoes.EspacoEntreEtiquetas());
    dimensao("G", fDimensoes.EspacoEsquerda());
    return r;
}

std::string TVornETQEscLabel::ComandoTemperatura() {
    return {};
}

std::string TVornETQEscLabel::ComandoResolucao() {
    // Any resolution other than 300 or 600 is sent as 200. The same value goes into all three
    // resolution settings.
    const std::string valor = fDPI == dpi300 ? "300" : fDPI == dpi600 ? "600" : "200";
    std::string r;
    AdicionarComandos("^S(CLR,R," + valor, r);
    AdicionarComandos("^S(CLR,P," + valor, r);
    AdicionarComandos("^S(CLR,Z," + valor, r);
    return r;
}

std::string TVornETQEscLabel::ComandoVelocidade() {
    // The upper bound is checked before the zero case, so 15 throws while 0 or -3 simply sends
    // nothing.
    if (fVelocidade > 14) throw std::runtime_error(VornStr("Velocidade deve ser de 1 a 14"));
    if (fVelocidade <= 0) return {};
    return "^S(CMP,S," + N(fVelocidade);
}

std::string TVornETQEscLabel::ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem,
                                                    bool aFlipped, const std::string& aTipo) {
    std::string tipo = aTipo;
    // The name is adjusted before the PNG test, and that test uses the local copy of the kind, not
    // aTipo itself.
    aNomeImagem = AjustarNomeArquivoImagem(aNomeImagem, tipo);
    if (tipo != "PNG") return TVornETQZplII::ComandoCarregarImagem(aStream, aNomeImagem, aFlipped, tipo);

    // The stream is rewound before IsPNG reads it, and rewound again afterwards so that the whole
    // file, header included, is copied.
    aStream.clear();
    aStream.seekg(0);
    if (!IsPNG(aStream, false)) throw std::runtime_error(VornStr("Imagem não é PNG"));
    aStream.clear();
    aStream.seekg(0);
    const std::string dados(std::istreambuf_iterator<char>(aStream), {});
    const std::string nome = NativeStringToAnsi(aNomeImagem);
    // These printers take the PNG file itself, in colour too; it always goes to volatile memory.
    return "^IDR:" + nome + "^FS" + "~DYR:" + nome + ",B,P," + N(static_cast<int64_t>(dados.size())) + ",0," +
           dados;
}

std::string TVornETQEscLabel::ComandoGravaRFIDHexaDecimal(const std::string&) {
    return {};
}

std::string TVornETQEscLabel::ComandoGravaRFIDASCII(const std::string&) {
    return {};
}

std::string TVornETQEscLabel::ConverterPaginaDeCodigo(TVornETQPaginaCodigo aPaginaDeCodigo) {
    // Only code page 1250 differs from ZPL II. It maps to table 31.
    if (aPaginaDeCodigo == pce1250) return "31";
    return TVornETQZplII::ConverterPaginaDeCodigo(aPaginaDeCodigo);
}

std::string TVornETQEscLabel::ComandoCor() {
    return "^F(C" + Cor(fCorFrente) + "," + Cor(fCorFundo);
}

// Writes exactly the bytes of ComandoCor into aSaida without building a string, so a change to one
// must be mirrored in the other.
void TVornETQEscLabel::EscreverCor(TVornETQSaida& aSaida) {
    const auto cor = [&](const TVornETQCor& c) {
        aSaida.Numero(c.R());
        aSaida.Caractere(',');
        aSaida.Numero(c.G());
        aSaida.Caractere(',');
        aSaida.Numero(c.B());
        aSaida.Caractere(',');
        aSaida.Numero(c.Opacidade());
        aSaida.Texto(",D");
    };
    aSaida.Texto("^F(C");
    cor(fCorFrente);
    aSaida.Caractere(',');
    cor(fCorFundo);
}
