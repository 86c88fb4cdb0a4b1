/*
 * Turns a received job into a numbered record, a one-line summary and a folder of files, with
 * helpers that format findings and pick job folder names. The constructor hands the received bytes
 * to a TVornVisualizador, which then holds them, so Bytes, Resumo and Gravar all read the job back
 * through that renderer. Gravar collects the renderer's findings, which TextoAviso and
 * AvisosAgrupados turn into text. UltimoTrabalhoGravado and PastaDoTrabalho together name the
 * folder for the next job.
 */
#include "tools/impressora-virtual/VornTrabalhoVirtual.h"

#include "util/VornUtilFilesIO.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>

// fVisualizador is declared after fRecebido, so fRecebido is already built when its Bytes are
// moved into the renderer; the clear leaves the moved-from string in a known empty state.
TVornTrabalhoVirtual::TVornTrabalhoVirtual(int ANumero, TVornTrabalhoRecebido ARecebido,
                                           const TVornParametrosVisualizacao& AParametros)
    : fNumero(ANumero), fRecebido(std::move(ARecebido)),
      fVisualizador(std::make_unique<TVornVisualizador>(std::move(fRecebido.Bytes), AParametros)) {
    // The renderer keeps the bytes; a large job is held once.
    fRecebido.Bytes.clear();
}

std::string TVornTrabalhoVirtual::Resumo() const {
    const size_t n = Etiquetas();
    const TVornLinguagem lg = fVisualizador->Linguagem();
    const std::time_t t = std::chrono::system_clock::to_time_t(fRecebido.Fim);
    std::tm local{};
    ::localtime_r(&t, &local);
    char hora[16];
    std::strftime(hora, sizeof hora, "%H:%M:%S", &local);
    // Bytes() is the renderer's copy, since fRecebido.Bytes was cleared. One label reads "1
    // etiqueta", forty read "40 etiquetas".
    std::string r = "Trabalho " + std::to_string(fNumero) + ": " + Milhar(n) +
                    (n == 1 ? " etiqueta" : " etiquetas") + ", " +
                    (lg == lgNenhuma ? "linguagem desconhecida" : NomeLinguagem(lg)) + ", " +
                    TamanhoLegivel(Bytes().size()) + ", " + hora;
    if (!fRecebido.Interrupcao.empty()) r += "; " + fRecebido.Interrupcao;
    return r;
}

std::vector<TVornAviso> TVornTrabalhoVirtual::Gravar(const std::filesystem::path& APasta) const {
    std::error_code ec;
    std::filesystem::create_directories(APasta, ec);
    if (ec)
        throw std::runtime_error("Não foi possível criar a pasta " + APasta.string() + ": " + ec.message());
    // The stream is checked only after close, so a failure to open, write or flush is reported as
    // the same error.
    const auto gravarArquivo = [](const std::filesystem::path& AArquivo, const std::string& ABytes) {
        std::ofstream f(AArquivo, std::ios::binary | std::ios::trunc);
        f.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
        f.close();
        if (!f) throw std::runtime_error("Não foi possível gravar " + AArquivo.string());
    };
    // The raw job is written first, so it stays on disk even if a later PNG fails and the
    // exception stops the rest.
    gravarArquivo(APasta / "trabalho.prn", Bytes());

    std::vector<TVornAviso> avisos;
    for (const std::string& a : fVisualizador->AvisosDoJob())
        avisos.push_back({0, a});
    for (size_t i = 0; i < Etiquetas(); ++i) {
        const TVornEtiquetaVisualizada e = fVisualizador->Renderizar(i);
        char nome[48];
        // Label index 0 becomes etiqueta-0001.png.
        std::snprintf(nome, sizeof nome, "etiqueta-%04zu.png", i + 1);
        const std::filesystem::path arquivo = APasta / nome;
        if (!e.Imagem.save(QString::fromStdString(arquivo.string()), "PNG"))
            throw std::runtime_error("Não foi possível gravar " + arquivo.string());
        for (const std::string& a : e.Avisos)
            avisos.push_back({i + 1, a});
    }
    // avisos.txt is written only when there is at least one finding.
    if (!avisos.empty()) {
        std::string texto;
        for (const TVornAviso& a : avisos)
            texto += TextoAviso(a) + "\n";
        gravarArquivo(APasta / "avisos.txt", texto);
    }
    return avisos;
}

std::string TextoAviso(const TVornAviso& AAviso) {
    return AAviso.Etiqueta == 0 ? AAviso.Texto
                                : "Etiqueta " + std::to_string(AAviso.Etiqueta) + ": " + AAviso.Texto;
}

std::vector<std::string> AvisosAgrupados(const std::vector<TVornAviso>& AAvisos) {
    std::vector<std::pair<std::string, std::vector<size_t>>> grupos;
    for (const TVornAviso& a : AAvisos) {
        auto it =
            std::find_if(grupos.begin(), grupos.end(), [&](const auto& g) { return g.first == a.Texto; });
        if (it == grupos.end()) it = grupos.insert(grupos.end(), {a.Texto, {}});
        // Only a repeat of the last recorded label is skipped, so one label reporting the same
        // text twice in a row is listed once.
        if (a.Etiqueta > 0 && (it->second.empty() || it->second.back() != a.Etiqueta))
            it->second.push_back(a.Etiqueta);
    }
    std::vector<std::string> r;
    for (const auto& [texto, etiquetas] : grupos) {
        if (etiquetas.empty()) {
            r.push_back(texto);
            continue;
        }
        // Runs of consecutive labels read as ranges.
        std::string lista;
        for (size_t i = 0; i < etiquetas.size();) {
            size_t j = i;
            while (j + 1 < etiquetas.size() && etiquetas[j + 1] == etiquetas[j] + 1)
                ++j;
            if (!lista.empty()) lista += ", ";
            lista += std::to_string(etiquetas[i]);
            // Labels 1, 2, 3, 4, 5, 6, 9 give "1 a 6, 9". A run of exactly two, such as 4 and 5,
            // reads "4, 5" instead.
            if (j > i) lista += (j == i + 1 ? ", " : " a ") + std::to_string(etiquetas[j]);
            i = j + 1;
        }
        // The singular is chosen by how many label numbers there are, not by how many runs.
        r.push_back((etiquetas.size() == 1 ? "Etiqueta " : "Etiquetas ") + lista + ": " + texto);
    }
    return r;
}

std::string BytesVisiveis(std::string_view ABytes) {
    std::string r;
    r.reserve(ABytes.size() + ABytes.size() / 8);
    size_t p = 0;
    while (p < ABytes.size()) {
        const size_t lf = ABytes.find('\n', p);
        // Each piece keeps its own '\n', so the line feed is passed to TranslateUnprintable, and a
        // real line break is added after it.
        const size_t fim = lf == std::string_view::npos ? ABytes.size() : lf + 1;
        r += TranslateUnprintable(std::string(ABytes.substr(p, fim - p)));
        if (lf != std::string_view::npos) r += '\n';
        p = fim;
    }
    return r;
}

int UltimoTrabalhoGravado(const std::filesystem::path& APasta) {
    int maior = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(APasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        int n = 0;
        char resto = 0;
        // sscanf returns 1 only when nothing follows the digits, so "trabalho-0007" counts as 7
        // and "trabalho-0007.bak" (2 fields) is skipped. A missing or unreadable folder ends the
        // scan and gives the highest number found so far, or 0.
        if (std::sscanf(nome.c_str(), "trabalho-%d%c", &n, &resto) == 1 && n > maior) maior = n;
    }
    return maior;
}

std::filesystem::path PastaDoTrabalho(const std::filesystem::path& APasta, int ANumero) {
    char nome[48];
    // The number is padded to four digits; above 9999 the name just grows, as in trabalho-10000.
    std::snprintf(nome, sizeof nome, "trabalho-%04d", ANumero);
    return APasta / nome;
}
