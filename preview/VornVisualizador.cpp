/*
 * Names and detects a job's printer language, has the matching reader split the job into labels
 * when the viewer is built, and sends each label to that reader's drawing function on request. It
 * also holds the number and text helpers the readers share. The split runs once, in the
 * constructor; Renderizar only reads fJob, fTrechos and fParametros.
 */
#include "preview/VornVisualizador.h"

#include "preview/VornLeitores.h"
#include "util/VornUtilStrings.h"

#include <charconv>
#include <cmath>

std::string NomeLinguagem(TVornLinguagem ALinguagem) {
    switch (ALinguagem) {
    case lgPpla:
        return "PPLA";
    case lgPplb:
        return "PPLB";
    case lgZplII:
        return "ZPL II";
    case lgEpl2:
        return "EPL2";
    case lgEscLabel:
        return "ESC/Label";
    // Covers lgNenhuma and any value outside the enum.
    default:
        return "desconhecida";
    }
}

// 203 dpi gives about 7.99 dots per millimetre and 300 dpi about 11.81.
double PontosPorMm(int ADPI) {
    return ADPI / 25.4;
}

TVornLinguagem DetectarLinguagem(std::string_view AJob) {
    // The first kilobytes decide: a job opens with its label start or its settings.
    const std::string_view inicio = AJob.substr(0, 64 * 1024);
    const size_t xa = inicio.find("^XA");
    const size_t xaMin = inicio.find("^xa");
    if (xa != std::string_view::npos || xaMin != std::string_view::npos) {
        if (inicio.find("^S(") != std::string_view::npos || inicio.find("^F(") != std::string_view::npos)
            return lgEscLabel;
        return lgZplII;
    }
    // PPLA: system commands begin with STX; a label format opens with STX L.
    if (inicio.find("\x02L") != std::string_view::npos || inicio.find("\x02l") != std::string_view::npos)
        return lgPpla;
    // EPL2/PPLB: one command per line, a label drawn after N and printed by P.
    size_t pos = 0;
    bool temN = false, temP = false, temElemento = false;
    while (pos < inicio.size()) {
        size_t fim = inicio.find('\n', pos);
        if (fim == std::string_view::npos) fim = inicio.size();
        std::string_view l = inicio.substr(pos, fim - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        pos = fim + 1;
        if (l == "N") temN = true;
        if (l.size() >= 2 && l[0] == 'P' && (std::isdigit(static_cast<unsigned char>(l[1])) != 0))
            temP = true;
        // The digit is checked at index 1 for the one-letter commands and at index 2 for LO, GW
        // and GG.
        if (l.size() > 2 &&
            (l[0] == 'A' || l[0] == 'B' || l[0] == 'X' || l.substr(0, 2) == "LO" || l.substr(0, 2) == "GW" ||
             l.substr(0, 2) == "GG") &&
            (std::isdigit(static_cast<unsigned char>(l[l[0] == 'A' || l[0] == 'B' || l[0] == 'X' ? 1 : 2])) !=
             0))
            temElemento = true;
    }
    // The lines "N", "A10,10,0,3,1,1,N,"x"" and "P1" give lgEpl2. An element line without N or P
    // gives lgNenhuma.
    if ((temN && temP) || (temElemento && (temN || temP))) return lgEpl2;
    return lgNenhuma;
}

TVornVisualizador::TVornVisualizador(std::string AJob, const TVornParametrosVisualizacao& AParametros)
    : fJob(std::move(AJob)), fParametros(AParametros) {
    // A language given in the parameters wins over detection.
    fLinguagem = AParametros.Linguagem != lgNenhuma ? AParametros.Linguagem : DetectarLinguagem(fJob);
    TVornDivisao d;
    switch (fLinguagem) {
    case lgZplII:
    case lgEscLabel:
        d = DividirZpl(fJob);
        break;
    case lgEpl2:
    case lgPplb:
        d = DividirEpl2(fJob);
        break;
    case lgPpla:
        d = DividirPpla(fJob);
        break;
    default:
        // fTrechos stays empty, so Quantidade is 0.
        fAvisosJob.push_back("linguagem do trabalho não reconhecida: nada visualizado");
        return;
    }
    fTrechos = std::move(d.Trechos);
    fAvisosJob.insert(fAvisosJob.end(), d.Avisos.begin(), d.Avisos.end());
}

TVornVisualizador::~TVornVisualizador() = default;

TVornEtiquetaVisualizada TVornVisualizador::Renderizar(size_t AIndice) const {
    // at throws for an index out of range, and with no labels it throws for every index, so the
    // default branch is reached only for lgPpla.
    const TVornTrechoEtiqueta& t = fTrechos.at(AIndice);
    switch (fLinguagem) {
    case lgZplII:
        return DesenharZpl(fJob, t, fParametros, false);
    case lgEscLabel:
        return DesenharZpl(fJob, t, fParametros, true);
    case lgEpl2:
    case lgPplb:
        return DesenharEpl2(fJob, t, fParametros);
    default:
        return DesenharPpla(fJob, t, fParametros);
    }
}

// ---- Shared by the readers ------------------------------------------------------------------------

int Arredondar(double v) {
    // lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(v));
}

std::string TextoDaPagina(std::string_view ABytes, int APagina) {
    if (APagina == 0) return std::string(ABytes);
    // An unsupported page is read as 850.
    if (!CodePageSupported(static_cast<uint16_t>(APagina))) return CodePageToUTF8(ABytes, 850);
    return CodePageToUTF8(ABytes, static_cast<uint16_t>(APagina));
}

// "a,,b" gives "a", "" and "b"; empty input gives one empty part, and a trailing delimiter gives a
// trailing empty part.
std::vector<std::string_view> Parametros(std::string_view ATexto, char ADelimitador) {
    std::vector<std::string_view> r;
    size_t p = 0;
    while (true) {
        const size_t q = ATexto.find(ADelimitador, p);
        if (q == std::string_view::npos) {
            r.push_back(ATexto.substr(p));
            return r;
        }
        r.push_back(ATexto.substr(p, q - p));
        p = q + 1;
    }
}

int Inteiro(std::string_view ATexto, int AValor) {
    // Only spaces are trimmed. "12x", a leading "+" and values that overflow int all give AValor.
    while (!ATexto.empty() && ATexto.front() == ' ')
        ATexto.remove_prefix(1);
    while (!ATexto.empty() && ATexto.back() == ' ')
        ATexto.remove_suffix(1);
    if (ATexto.empty()) return AValor;
    int v = 0;
    const auto r = std::from_chars(ATexto.data(), ATexto.data() + ATexto.size(), v);
    if (r.ec != std::errc() || r.ptr != ATexto.data() + ATexto.size()) return AValor;
    return v;
}
