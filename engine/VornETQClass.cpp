/*
 * Implements the base label-printer writer: colour packing, unit conversion between millimetres,
 * tenths of a millimetre, inches and dots, and the default operations, whose setting commands are
 * empty and whose drawing operations throw as not implemented. ComandosIniciarEtiqueta and
 * ComandosFinalizarEtiqueta join the non-empty setting pieces with CR LF. PrepararIniciarEtiqueta
 * and EscreverFinalizarEtiqueta keep those texts in fAbertura and fFecho, and rebuild them when
 * the settings, copies or advance change, or on every call while TextosDasConfiguracoes is false.
 * EscreverGuardado re-encodes a kept text only when the output's line end changes and pads it to
 * 16-byte blocks. fVersaoGuardados counts each change, so MontarMoldura's combined frame can tell
 * when it is stale.
 */
#include "engine/VornETQClass.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/VornImage.h"
#include "util/VornUtilMath.h"
#include "util/VornUtilStrings.h"

// ---- TVornETQCor ------------------------------------------------------------------------------

void TVornETQCor::SetColor(uint32_t AValue) {
    fColor = AValue;
    // Byte 0 is red, byte 1 green and byte 2 blue: 0x00336699 gives R=0x99, G=0x66, B=0x33.
    fR = static_cast<uint8_t>(AValue & 0xFF);
    fG = static_cast<uint8_t>((AValue >> 8) & 0xFF);
    fB = static_cast<uint8_t>((AValue >> 16) & 0xFF);
}

void TVornETQCor::SetR(uint8_t AValue) {
    fR = AValue;
    // Rebuilding from the three components drops any byte 3 that SetColor stored.
    RecomputeColor();
}

void TVornETQCor::SetG(uint8_t AValue) {
    fG = AValue;
    RecomputeColor();
}

void TVornETQCor::SetB(uint8_t AValue) {
    fB = AValue;
    RecomputeColor();
}

void TVornETQCor::Clear() {
    SetColor(0);
    // Black as well as fully transparent.
    fOpacidade = 0;
}

// ---- Unit conversion --------------------------------------------------------------------------

double ConverterUnidade(TVornETQUnidade UnidadeEntrada, double ValorEntrada, TVornETQUnidade UnidadeSaida,
                        TVornETQDPI DPI) {
    // Returned before the switch, so equal units pass even when they are outside the enumeration.
    if (UnidadeEntrada == UnidadeSaida) return ValorEntrada;

    // Any DPI other than dpi300 and dpi600 counts as 203.
    const double D = DPI == dpi300 ? 300.0 : DPI == dpi600 ? 600.0 : 203.0; // dots per inch
    // At 203 dpi this is 203 / 25.4, about 7.992 dots per millimetre.
    const double M = D / 2.54 / 10.0;                                       // dots per millimetre
    const double V = ValorEntrada;

    // Each pair is written out on its own so that a value lands exactly where the direct formula
    // puts it (150 dots at 300 dpi are exactly half an inch, and round to 0).
    switch (UnidadeEntrada) {
    case etqMilimetros:
        switch (UnidadeSaida) {
        case etqPolegadas:
            return V / 10.0 / 2.54;
        case etqDots:
            return V * M;
        case etqDecimoDeMilimetros:
            return V * 10.0;
        default:
            break;
        }
        break;
    case etqPolegadas:
        switch (UnidadeSaida) {
        case etqMilimetros:
            return V * 10.0 * 2.54;
        case etqDots:
            return V * D;
        case etqDecimoDeMilimetros:
            return V * 100.0 * 2.54;
        default:
            break;
        }
        break;
    case etqDots:
        switch (UnidadeSaida) {
        case etqMilimetros:
            return V / M;
        case etqPolegadas:
            return V / D;
        case etqDecimoDeMilimetros:
            // For example, 80 dots at 203 dpi are 80 / 7.992, about 10.01 mm, which gives about
            // 100.1 tenths.
            return V / M * 10.0;
        default:
            break;
        }
        break;
    case etqDecimoDeMilimetros:
        switch (UnidadeSaida) {
        case etqMilimetros:
            return V / 10.0;
        case etqPolegadas:
            return V / 100.0 / 2.54;
        case etqDots:
            return (V / 10.0) * M;
        default:
            break;
        }
        break;
    }
    // Reached when either unit is of no kind, through an inner default or an outer case that
    // matches nothing.
    throw std::runtime_error("Unidade de medida inválida: " + std::to_string(int(UnidadeEntrada)) + " para " +
                             std::to_string(int(UnidadeSaida)));
}

// ---- TVornETQClass ----------------------------------------------------------------------------

TVornETQClass::TVornETQClass(TVornETQ* AOwner) : fpOwner(AOwner) {
    // A null owner is refused before any field is set.
    if (!AOwner) throw std::runtime_error(VornStr("Essa Classe deve ser instanciada por TVornETQ"));
    // Foreground is opaque black; background is white but fully transparent.
    fCorFrente.SetColor(0x000000);
    fCorFrente.SetOpacidade(255);
    fCorFundo.SetColor(0xFFFFFF);
    fCorFundo.SetOpacidade(0);
}

int32_t TVornETQClass::ConverterUnidade(TVornETQUnidade UnidadeSaida, int32_t AValue) {
    // Equal units return AValue untouched, without rounding.
    if (UnidadeSaida == fUnidade) return AValue;
    // Pontos gives the same result as the general path with constant factors.
    if (UnidadeSaida == etqDots) return Pontos(AValue);
    // For example, 100 tenths at 203 dpi in inches is 0.3937, which rounds to 0. Ties go to even,
    // so 0.5 gives 0 and 1.5 gives 2.
    return RoundHalfEvenInt32(::ConverterUnidade(fUnidade, AValue, UnidadeSaida, fDPI));
}

int32_t TVornETQClass::ArredondarForaDaFaixa(double AValue) {
    return RoundHalfEvenInt32(AValue);
}

std::string TVornETQClass::ComandoAbertura() {
    // Each empty setting command is skipped by AdicionarComandos, so the base's opening text is
    // empty.
    return {};
}
std::string TVornETQClass::ComandoBackFeed() {
    return {};
}
std::string TVornETQClass::ComandoDeteccao() {
    return {};
}
std::string TVornETQClass::ComandoGuilhotina() {
    return {};
}
std::string TVornETQClass::ComandoDimensoes() {
    return {};
}
std::string TVornETQClass::ComandoUnidade() {
    return {};
}
std::string TVornETQClass::ComandoTemperatura() {
    return {};
}
std::string TVornETQClass::ComandoPaginaDeCodigo() {
    return {};
}
std::string TVornETQClass::ComandoResolucao() {
    return {};
}
std::string TVornETQClass::ComandoOrigemCoordenadas() {
    return {};
}
std::string TVornETQClass::ComandoVelocidade() {
    return {};
}

std::string TVornETQClass::ConverterQRCodeErrorLevel(int32_t aErrorLevel) {
    // Every other level, 0 and negatives included, gives "L".
    switch (aErrorLevel) {
    case 1:
        return "M";
    case 2:
        return "Q";
    case 3:
        return "H";
    default:
        return "L";
    }
}

std::string TVornETQClass::TratarComandoAntesDeEnviar(const std::string& aCmd) {
    return ChangeLineBreak(aCmd, "\n");
}

std::string TVornETQClass::ComandoLimparMemoria() {
    return {};
}

std::string TVornETQClass::ComandoCopias(int32_t NumCopias) {
    // An out-of-range count throws before any text is built, even in the base.
    VerificarLimiteCopias(NumCopias);
    return {};
}

std::string TVornETQClass::ComandoImprimir() {
    return {};
}
std::string TVornETQClass::ComandoAvancarEtiqueta(int32_t) {
    return {};
}

std::string TVornETQClass::ComandosIniciarEtiqueta() {
    std::string r;
    // Pieces go in this fixed order. An empty piece adds neither text nor separator.
    AdicionarComandos(ComandoBackFeed(), r);
    AdicionarComandos(ComandoAbertura(), r);
    AdicionarComandos(ComandoDeteccao(), r);
    AdicionarComandos(ComandoGuilhotina(), r);
    AdicionarComandos(ComandoDimensoes(), r);
    AdicionarComandos(ComandoUnidade(), r);
    // Memory clear and code page join only when enabled; their operations are not called
    // otherwise.
    if (fLimparMemoria) AdicionarComandos(ComandoLimparMemoria(), r);
    AdicionarComandos(ComandoTemperatura(), r);
    AdicionarComandos(ComandoResolucao(), r);
    AdicionarComandos(ComandoOrigemCoordenadas(), r);
    AdicionarComandos(ComandoVelocidade(), r);
    if (fPaginaDeCodigo != pceNone) AdicionarComandos(ComandoPaginaDeCodigo(), r);
    return r;
}

std::string TVornETQClass::ComandosFinalizarEtiqueta(int32_t NumCopias, int32_t aAvancoEtq) {
    // For example, NumCopias 0 becomes 1, and aAvancoEtq -5 becomes fAvanco.
    if (NumCopias <= 0) NumCopias = 1;
    if (aAvancoEtq <= 0) aAvancoEtq = fAvanco;
    std::string r;
    AdicionarComandos(ComandoCopias(NumCopias), r);
    AdicionarComandos(ComandoImprimir(), r);
    AdicionarComandos(ComandoAvancarEtiqueta(aAvancoEtq), r);
    return r;
}

std::string TVornETQClass::ComandoImprimirTexto(TVornETQOrientacao, const std::string&, int32_t, int32_t,
                                                int32_t, int32_t, const std::string&, int32_t, bool) {
    // ErroNaoImplementado is [[noreturn]], so these bodies need no return statement.
    ErroNaoImplementado("ComandoImprimirTexto");
}

std::string TVornETQClass::ConverterTipoBarras(TVornTipoCodBarra TipoBarras) {
    // The ordinal as it stands: the enumeration's third value gives "2".
    return std::to_string(static_cast<int>(TipoBarras));
}

std::string TVornETQClass::ComandoImprimirBarras(TVornETQOrientacao, const std::string&, int32_t, int32_t,
                                                 int32_t, int32_t, const std::string&, int32_t,
                                                 TVornETQBarraExibeCodigo) {
    ErroNaoImplementado("ComandoImprimirBarras");
}

std::string TVornETQClass::ComandoImprimirQRCode(int32_t, int32_t, const std::string&, int32_t, int32_t,
                                                 int32_t) {
    ErroNaoImplementado("ComandoImprimirQRCode");
}

std::string TVornETQClass::ComandoImprimirLinha(int32_t, int32_t, int32_t, int32_t) {
    ErroNaoImplementado("ComandoImprimirLinha");
}

std::string TVornETQClass::ComandoImprimirCaixa(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                int32_t) {
    ErroNaoImplementado("ComandoImprimirCaixa");
}

std::string TVornETQClass::ComandoImprimirImagem(int32_t, int32_t, int32_t, const std::string&) {
    ErroNaoImplementado("ComandoImprimirImagem");
}

std::string TVornETQClass::ComandoCarregarImagem(std::istream&, std::string&, bool, const std::string&) {
    ErroNaoImplementado("ComandoCarregarImagem");
}

std::string TVornETQClass::ComandoApagarImagem(const std::string&) {
    ErroNaoImplementado("ComandoApagarImagem");
}

std::string TVornETQClass::ComandoGravaRFIDHexaDecimal(const std::string&) {
    ErroNaoImplementado("ComandoGravaRFIDHexaDecimal");
}

std::string TVornETQClass::ComandoGravaRFIDASCII(const std::string&) {
    ErroNaoImplementado("ComandoGravaRFIDASCII");
}

std::string TVornETQClass::TextoLiteral(const std::string& aTexto) {
    return aTexto;
}

// ---- Writing a job straight into its buffer ---------------------------------------------------

std::string_view TVornETQClass::QuebraDeLinha() const {
    return {};
}

TVornETQClass::TConfiguracao TVornETQClass::Configuracao() const {
    // Positional aggregate initialisation: the order here must match the field order of
    // TConfiguracao.
    return {fLimparMemoria,
            fGuilhotina,
            fOrigem,
            fDeteccaoEtiqueta,
            fBackFeed,
            fPaginaDeCodigo,
            fUnidade,
            fDPI,
            fTemperatura,
            fVelocidade,
            fAvanco,
            fDimensoes.Largura(),
            fDimensoes.Altura(),
            fDimensoes.EspacoEntreEtiquetas(),
            fDimensoes.EspacoEsquerda()};
}

void TVornETQClass::EscreverGuardado(TVornETQSaida& aSaida, TTextoGuardado& aGuardado) {
    // An empty text writes nothing and leaves the kept bytes as they were.
    if (aGuardado.Texto.empty()) return;
    // Re-encoded only when this output's line end or conversion flag differs from the last write.
    if (!aGuardado.EscritoPara(aSaida)) {
        // A scratch output with the same line end and conversion, so the kept bytes are what
        // ComQuebras would give aSaida.
        TVornETQSaida escrito(aSaida.Quebra(), aSaida.ConverteQuebras());
        escrito.ComQuebras(aGuardado.Texto);
        aGuardado.Escrito = escrito.Retirar();
        aGuardado.TamanhoEscrito = aGuardado.Escrito.size();
        // Padded to whole blocks, so that it is copied a block at a time.
        aGuardado.Escrito.resize((aGuardado.TamanhoEscrito + 15) / 16 * 16);
        const std::string_view q = aSaida.Quebra();
        aGuardado.TamanhoQuebra = static_cast<uint8_t>(q.size());
        // QuebraEscrita holds two bytes, so the line end must be at most two bytes long.
        std::copy(q.begin(), q.end(), aGuardado.QuebraEscrita);
        aGuardado.Convertido = aSaida.ConverteQuebras();
        // The kept bytes changed, so any frame built earlier is now stale.
        ++fVersaoGuardados;
    }
    aSaida.Blocos(aGuardado.Escrito, aGuardado.TamanhoEscrito);
}

void TVornETQClass::PrepararIniciarEtiqueta() {
    // False in the base, so the text is rebuilt and never marked valid.
    const bool guardar = TextosDasConfiguracoes();
    if (guardar && fAbertura.Valido && ConfiguracaoIgual(fAbertura.Config)) return;
    const TConfiguracao config = Configuracao();
    // Invalid first: if ComandosIniciarEtiqueta throws, the next call rebuilds instead of trusting
    // an old text.
    fAbertura.Valido = false;
    ++fVersaoGuardados;
    fAbertura.Texto = ComandosIniciarEtiqueta();
    // Clearing the recorded line end makes EscritoPara fail, so EscreverGuardado encodes the new
    // text again.
    fAbertura.TamanhoQuebra = 0;
    fAbertura.Config = config;
    // Valid only once text and snapshot both belong to the current settings.
    fAbertura.Valido = guardar;
}

const TVornETQClass::TMoldura* TVornETQClass::MontarMoldura(const TVornETQSaida& aSaida) {
    // Both texts must be what the settings give now, written for this output, and not empty (an
    // empty text is no entry at all).
    if (!(fFecho.Config == fAbertura.Config && fFecho.EscritoPara(aSaida) && fAbertura.EscritoPara(aSaida) &&
          fFecho.TamanhoEscrito > 0 && fAbertura.TamanhoEscrito > 0))
        return nullptr;
    const std::string_view q = aSaida.Quebra();
    std::string& b = fMoldura.Blocos;
    // The frame is closing bytes, line end, opening bytes, line end. For example, 20 closing bytes
    // with CR LF and 30 opening bytes give TamanhoFecho 22, Tamanho 54, padded to 64.
    b.assign(fFecho.Escrito, 0, fFecho.TamanhoEscrito);
    b.append(q);
    fMoldura.TamanhoFecho = b.size();
    b.append(fAbertura.Escrito, 0, fAbertura.TamanhoEscrito);
    b.append(q);
    fMoldura.Tamanho = b.size();
    b.resize((b.size() + 15) / 16 * 16);
    fMolduraQuebra.TamanhoQuebra = static_cast<uint8_t>(q.size());
    std::copy(q.begin(), q.end(), fMolduraQuebra.QuebraEscrita);
    fMolduraQuebra.Convertido = aSaida.ConverteQuebras();
    // Stamps the version, so MolduraEntreEtiquetas reuses the frame until a kept text changes.
    fMolduraVersao = fVersaoGuardados;
    return &fMoldura;
}

void TVornETQClass::EscreverIniciarEtiqueta(TVornETQSaida& aSaida) {
    EscreverGuardado(aSaida, fAbertura);
}

void TVornETQClass::EscreverFinalizarEtiqueta(TVornETQSaida& aSaida, int32_t NumCopias, int32_t aAvancoEtq) {
    const bool guardar = TextosDasConfiguracoes();
    // Compares the caller's raw NumCopias and aAvancoEtq, so 0 and 1 count as different requests
    // although both print one copy.
    if (!(guardar && fFecho.Valido && fFecho.Copias == NumCopias && fFecho.Avanco == aAvancoEtq &&
          ConfiguracaoIgual(fFecho.Config))) {
        const TConfiguracao config = Configuracao();
        fFecho.Valido = false;
        ++fVersaoGuardados;
        fFecho.Texto = ComandosFinalizarEtiqueta(NumCopias, aAvancoEtq);
        fFecho.TamanhoQuebra = 0;
        fFecho.Config = config;
        fFecho.Copias = NumCopias;
        fFecho.Avanco = aAvancoEtq;
        fFecho.Valido = guardar;
    }
    EscreverGuardado(aSaida, fFecho);
}

void TVornETQClass::EscreverImprimirTexto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                          std::string_view aFonte, int32_t aMultHorizontal,
                                          int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
                                          const TVornTextoImpressora& aTexto, int32_t aSubFonte,
                                          bool aImprimirReverso) {
    // Passes the bytes already encoded through the text's table, unlike the bar code operation,
    // which takes aTexto.Texto.
    aSaida.ComQuebras(ComandoImprimirTexto(aOrientacao, std::string(aFonte), aMultHorizontal, aMultVertical,
                                           aVertical, aHorizontal, aTexto.Codificado(), aSubFonte,
                                           aImprimirReverso));
}

void TVornETQClass::EscreverImprimirBarras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                           std::string_view aTipoBarras, int32_t aBarraLarga,
                                           int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                                           const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                                           TVornETQBarraExibeCodigo aExibeCodigo) {
    // The bar code's operation takes the text as the caller gave it.
    aSaida.ComQuebras(ComandoImprimirBarras(aOrientacao, std::string(aTipoBarras), aBarraLarga, aBarraFina,
                                            aVertical, aHorizontal, std::string(aTexto.Texto), aAlturaBarras,
                                            aExibeCodigo));
}

void TVornETQClass::EscreverImprimirLinha(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                          int32_t aLargura, int32_t aAltura) {
    aSaida.ComQuebras(ComandoImprimirLinha(aVertical, aHorizontal, aLargura, aAltura));
}

void TVornETQClass::EscreverImprimirCaixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                          int32_t aLargura, int32_t aAltura, int32_t aEspVertical,
                                          int32_t aEspHorizontal, int32_t aCanto) {
    aSaida.ComQuebras(ComandoImprimirCaixa(aVertical, aHorizontal, aLargura, aAltura, aEspVertical,
                                           aEspHorizontal, aCanto));
}

void TVornETQClass::ErroNaoImplementado(const std::string& aNomeMetodo) const {
    throw std::runtime_error(VornStr("Metodo: " + aNomeMetodo + " não implementada em: " + fpModeloStr));
}

void TVornETQClass::AdicionarComandos(const std::string& ACmd, std::string& ACmdList) {
    if (ACmd.empty()) return;
    // The separator goes only between pieces, never before the first.
    if (!ACmdList.empty()) ACmdList += "\r\n";
    ACmdList += ACmd;
}

const TVornETQClass::TSemControles& TVornETQClass::NovaSemControles(const TVornTabelaAnsi& ATabela) {
    // A ring of four slots: a fifth distinct table overwrites the oldest. A reference returned
    // earlier for that slot then sees the new table.
    TSemControles& t = fSemControles[fProximaSemControles];
    fProximaSemControles = (fProximaSemControles + 1) % fSemControles.size();
    // Starts true and is cleared by any printable ASCII byte the table maps elsewhere.
    t.AsciiIgual = true;
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(ATabela[b]);
        // Judged on the table's output byte: a table mapping 0x81 to 0x0A yields a space there.
        t.Tabela[b] = c < 32 || c == 127 ? ' ' : ATabela[b];
        if (b >= 32 && b < 127 && t.Tabela[b] != static_cast<char>(b)) t.AsciiIgual = false;
    }
    // Matched later by address, not by content, so an equal table at another address gets its own
    // slot.
    t.Origem = &ATabela;
    return t;
}

char* TVornETQClass::BytesAte(char* p, const TVornTextoImpressora& aTexto, const TVornTabelaAnsi& aTabela,
                              size_t aMaximo) {
    char* const limite = p + aMaximo;
    aTexto.ParaCadaByte(aTabela, [&](char c) {
        // Bytes past the limit are dropped, although ParaCadaByte still visits all of them.
        if (p != limite) *p++ = c;
    });
    return p;
}

std::string TVornETQClass::ControlesComoEspaco(std::string aBytes) {
    for (char& c : aBytes)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return aBytes;
}

void TVornETQClass::VerificarLimiteCopias(int32_t NumCopias) const {
    // With the default limit of 999, both 0 and 1000 throw.
    if (NumCopias < 1 || NumCopias > fpLimiteCopias)
        throw std::runtime_error(VornStr("NumCopias deve ser de 1 a " + std::to_string(fpLimiteCopias)));
}

void TVornETQClass::VerificarConteudoETipoImagemMono(std::istream& ImgStream,
                                                     const std::string& TipoImg) const {
    ::VerificarConteudoETipoImagemMono(ImgStream, TipoImg);
}
