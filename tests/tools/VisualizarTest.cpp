// etiquetas-visualizar run as the stores run it: a job file in, one PNG per label and the findings
// out, the exit status telling whether anything needs a look.

#include "tests/preview/JobsVisualizacao.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace JobsVisualizacao;

namespace {

// Status stays -1 and Texto empty when the program did not finish in time.
struct Saida {
    int Status = -1;
    std::string Texto;
};

// Runs the program with stdout and stderr merged into one text and waits at most 60 seconds for
// it.
Saida Rodar(const QStringList& AArgs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(VORN_VISUALIZAR), AArgs);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), p.readAll().toStdString()};
}

// Writes the job bytes unchanged into the folder and returns the file's path.
QString Gravar(const QTemporaryDir& d, const std::string& ANome, const std::string& AJob) {
    const QString arq = d.filePath(QString::fromStdString(ANome));
    std::ofstream(arq.toStdString(), std::ios::binary) << AJob;
    return arq;
}

} // namespace

// Each case renders a two-label job 30 mm high. The status is 0 without findings and 1 when a text
// runs off the label. The case without --modelo must still be read as ZPL.
TEST(EtiquetasVisualizar, UmPngPorEtiquetaEStatusPelosAvisos) {
    QTemporaryDir d;
    struct Caso {
        TVornETQModelo Modelo;
        const char* Opcao;
        double Preco;
        const char* Largura; // mm
        int Status;
        const char* Trecho;
    };
    // A label narrower than the layout has the price, which starts at 55 mm, run off its right edge.
    const Caso casos[] = {
        {etqZPLII, "zpl", 999.99, "100", 0, "Etiqueta 2 (etiqueta-0002.png): sem avisos"},
        {etqZPLII, nullptr, 1234567.89, "60", 1, "fora da etiqueta: texto \"1.234.567,89\""},
        {etqEpl2, "epl2", 9.99, "100", 0, "Linguagem: EPL2; 2 etiqueta(s)"},
        {etqPpla, "ppla", 9.99, "100", 0, "Linguagem: PPLA; 2 etiqueta(s)"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Trecho);
        const QString job = Gravar(d, "job" + std::to_string(++n),
                                   Gondola(c.Modelo, {Linha("7891234567895", "ARROZ", c.Preco, 2)}));
        const QString saida = d.filePath(QStringLiteral("saida%1").arg(n));
        QStringList args = {job,
                            QStringLiteral("--saida"),
                            saida,
                            QStringLiteral("--largura"),
                            QString::fromLatin1(c.Largura),
                            QStringLiteral("--altura"),
                            QStringLiteral("30")};
        // --modelo is passed only when the case names a language.
        if (c.Opcao) args << QStringLiteral("--modelo") << QString::fromLatin1(c.Opcao);
        const Saida s = Rodar(args);
        EXPECT_EQ(s.Status, c.Status) << s.Texto;
        EXPECT_NE(s.Texto.find(c.Trecho), std::string::npos) << s.Texto;
        // One PNG per label, numbered from 0001, and no other PNG in the output folder.
        EXPECT_EQ(QDir(saida).entryList({QStringLiteral("*.png")}, QDir::Files),
                  QStringList({QStringLiteral("etiqueta-0001.png"), QStringLiteral("etiqueta-0002.png")}));
    }
}

// Every misuse exits with 2 and prints the usage: no --saida, no job, an unsupported --dpi, an
// unknown --modelo, --largura without --altura, or a job file that does not exist.
TEST(EtiquetasVisualizar, UsoErradoSaiComDois) {
    QTemporaryDir d;
    const QString job = Gravar(d, "job", "^XA^XZ");
    const QString saida = d.filePath(QStringLiteral("s"));
    const QStringList casos[] = {
        {job},
        {QStringLiteral("--saida"), saida},
        {job, QStringLiteral("--saida"), saida, QStringLiteral("--dpi"), QStringLiteral("250")},
        {job, QStringLiteral("--saida"), saida, QStringLiteral("--modelo"), QStringLiteral("xyz")},
        {job, QStringLiteral("--saida"), saida, QStringLiteral("--largura"), QStringLiteral("100")},
        {d.filePath(QStringLiteral("nao-existe")), QStringLiteral("--saida"), saida},
    };
    for (const QStringList& args : casos) {
        const Saida s = Rodar(args);
        EXPECT_EQ(s.Status, 2) << args.join(' ').toStdString() << "\n" << s.Texto;
        EXPECT_NE(s.Texto.find("uso: etiquetas-visualizar"), std::string::npos) << s.Texto;
    }
}
