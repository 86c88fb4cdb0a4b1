// etiquetas-visualizar: draws every label of a print job file into PNG files and prints what each
// label's picture could not show. Exit status: 0 when every label rendered without findings, 1 when
// any label (or the job) has findings, 2 on bad usage.

#include "preview/VornVisualizador.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// Written to standard error after every usage message.
constexpr const char* kUso =
    "uso: etiquetas-visualizar [--modelo zpl|ppla|epl2|pplb|esc] [--dpi 203|300|600] "
    "[--largura MM --altura MM] JOB --saida PASTA\n";

// Every usage error returns status 2, including an unreadable job file and an output folder that
// can't be created.
int Uso(const std::string& AMotivo) {
    std::cerr << "etiquetas-visualizar: " << AMotivo << "\n" << kUso;
    return 2;
}

// stod's exceptions for text that is not a number, or that overflows, become false. The value is
// accepted only if n shows the whole string was consumed and it lies in (0, 2000], so "12mm" fails
// with n = 2.
bool Numero(const std::string& s, double& v) {
    try {
        size_t n = 0;
        v = std::stod(s, &n);
        return n == s.size() && v > 0 && v <= 2000;
    } catch (...) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    TVornParametrosVisualizacao p;
    std::string job, saida;
    bool temLargura = false, temAltura = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and advances i so the loop skips it. At
        // the last argument it returns false and consumes nothing.
        const auto valor = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--modelo") {
            if (!valor(v)) return Uso("falta o valor de --modelo");
            if (v == "zpl")
                p.Linguagem = lgZplII;
            else if (v == "ppla")
                p.Linguagem = lgPpla;
            else if (v == "epl2")
                p.Linguagem = lgEpl2;
            else if (v == "pplb")
                p.Linguagem = lgPplb;
            else if (v == "esc")
                p.Linguagem = lgEscLabel;
            else
                return Uso("modelo desconhecido: " + v);
        } else if (a == "--dpi") {
            if (!valor(v)) return Uso("falta o valor de --dpi");
            // Only these three strings pass, so the stoi below cannot throw.
            if (v != "203" && v != "300" && v != "600") return Uso("resolução inválida: " + v);
            p.DPI = std::stoi(v);
        } else if (a == "--largura" || a == "--altura") {
            double mm = 0;
            // Width and height share one branch, with the conditionals choosing which field and
            // which seen-flag to set.
            if (!valor(v) || !Numero(v, mm)) return Uso("medida inválida em " + a);
            (a == "--largura" ? p.LarguraMm : p.AlturaMm) = mm;
            (a == "--largura" ? temLargura : temAltura) = true;
        } else if (a == "--saida") {
            if (!valor(saida)) return Uso("falta a pasta de --saida");
        } else if (a.size() > 1 && a[0] == '-') {
            return Uso("opção desconhecida: " + a);
        } else if (job.empty()) {
            job = a;
        } else {
            return Uso("mais de um trabalho: " + a);
        }
    }
    if (job.empty()) return Uso("falta o arquivo do trabalho");
    if (saida.empty()) return Uso("falta --saida PASTA");
    // Giving only one of the two sizes is refused; giving neither leaves p's defaults.
    if (temLargura != temAltura) return Uso("--largura e --altura vão juntas");

    std::ifstream f(job, std::ios::binary);
    if (!f) return Uso("não foi possível ler " + job);
    // The whole job is read as raw bytes, and binary mode keeps CR LF pairs as they are.
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());

    std::error_code ec;
    // A folder that already exists is fine; only an error reported in ec stops the run.
    std::filesystem::create_directories(saida, ec);
    if (ec) return Uso("não foi possível criar a pasta " + saida);

    // Fonts need a GUI application object; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const TVornVisualizador v(std::move(bytes), p);
    int status = 0;
    // Findings for the whole job set status 1, but every label is still rendered.
    for (const std::string& a : v.AvisosDoJob()) {
        std::cout << "Trabalho: " << a << "\n";
        status = 1;
    }
    std::cout << "Linguagem: " << NomeLinguagem(v.Linguagem()) << "; " << v.Quantidade() << " etiqueta(s)\n";
    // Each label is rendered and saved before the next one is drawn. File names are 1-based and
    // zero-padded to four digits, so index 0 gives etiqueta-0001.png.
    for (size_t i = 0; i < v.Quantidade(); ++i) {
        const TVornEtiquetaVisualizada e = v.Renderizar(i);
        char nome[64];
        std::snprintf(nome, sizeof nome, "etiqueta-%04zu.png", i + 1);
        const std::filesystem::path arq = std::filesystem::path(saida) / nome;
        if (!e.Imagem.save(QString::fromStdString(arq.string()), "PNG")) {
            std::cerr << "etiquetas-visualizar: não foi possível gravar " << arq.string() << "\n";
            // A failed write stops the run at once with status 1, leaving the files already
            // written in place.
            return 1;
        }
        std::cout << "Etiqueta " << (i + 1) << " (" << arq.filename().string() << "): ";
        if (e.SemAvisos()) {
            std::cout << "sem avisos\n";
            continue;
        }
        // Status 1 is kept, but the loop goes on so every label is reported.
        status = 1;
        std::cout << e.Avisos.size() << " aviso(s)\n";
        for (const std::string& a : e.Avisos)
            std::cout << "  " << a << "\n";
    }
    return status;
}
