// Our pictures of ZPL II gondola jobs against an independent renderer (zpl-renderer-js) at 8 dots
// per millimetre. Each element of a label is drawn alone by both, so that its ink can be compared
// by itself: bar code modules identical, box edges within 2 dots, a text's bounding box within 10 %
// of its size (both sides approximate the printer's fonts).

#include "preview/VornVisualizador.h"
#include "tests/preview/JobsVisualizacao.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace JobsVisualizacao;

namespace {

constexpr double kLarguraMm = 100, kAlturaMm = 30;

QImage Independente(const std::string& AJob) {
    QTemporaryDir pasta;
    const QString zpl = pasta.filePath(QStringLiteral("e.zpl")),
                  png = pasta.filePath(QStringLiteral("e.png"));
    std::ofstream(zpl.toStdString(), std::ios::binary) << AJob;
    QProcess node;
    node.start(QStringLiteral("node"),
               {QString::fromLocal8Bit(std::getenv("ETIQUETAS_ZPL_RENDERER")), zpl, png,
                QString::number(kLarguraMm), QString::number(kAlturaMm), QStringLiteral("8")});
    if (!node.waitForFinished(60000) || node.exitCode() != 0) {
        ADD_FAILURE() << "zpl-renderer-js: " << node.readAllStandardError().toStdString();
        return {};
    }
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

QImage Nosso(const std::string& AJob) {
    TVornParametrosVisualizacao p;
    p.Linguagem = lgZplII;
    p.DPI = 203;
    p.LarguraMm = kLarguraMm;
    p.AlturaMm = kAlturaMm;
    return TVornVisualizador(AJob, p).Renderizar(0).Imagem;
}

bool Tinta(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y)) < 128;
}

QRect CaixaTinta(const QImage& img, const QRect& area = QRect()) {
    const QRect a = area.isNull() ? img.rect() : area.intersected(img.rect());
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (Tinta(img, x, y))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The dark runs of one row, as [start, end) pairs.
std::vector<std::pair<int, int>> Barras(const QImage& img, int y) {
    std::vector<std::pair<int, int>> r;
    for (int x = 0; x < img.width();) {
        if (!Tinta(img, x, y)) {
            ++x;
            continue;
        }
        int f = x;
        while (f < img.width() && Tinta(img, f, y))
            ++f;
        r.emplace_back(x, f);
        x = f;
    }
    return r;
}

// One label of a job cut into jobs of one element each: the label's set-up lines and one element.
std::vector<std::string> Elementos(const std::string& ALabel) {
    std::vector<std::string> cabecalho, elementos;
    size_t p = 0;
    while (p < ALabel.size()) {
        size_t f = ALabel.find("\r\n", p);
        if (f == std::string::npos) f = ALabel.size();
        const std::string linha = ALabel.substr(p, f - p);
        p = f + 2;
        if (linha.rfind("^FO", 0) == 0)
            elementos.push_back(linha);
        else if (linha != "^XZ" && linha.rfind("^PQ", 0) != 0 && !linha.empty())
            cabecalho.push_back(linha);
    }
    std::vector<std::string> r;
    for (const std::string& e : elementos) {
        std::string j;
        for (const std::string& c : cabecalho)
            j += c + "\r\n";
        r.push_back(j + e + "\r\n^XZ\r\n");
    }
    return r;
}

std::string PrimeiraEtiqueta(const std::string& AJob) {
    const size_t fim = AJob.find("^XZ");
    return AJob.substr(0, fim + 3);
}

void CompararElemento(const std::string& AJob, const std::string& AElemento) {
    SCOPED_TRACE(AElemento);
    const QImage nosso = Nosso(AJob), deles = Independente(AJob);
    ASSERT_FALSE(deles.isNull());
    const QRect a = CaixaTinta(nosso), b = CaixaTinta(deles);
    ASSERT_FALSE(b.isNull());
    ASSERT_FALSE(a.isNull());
    if (AElemento.find("^GB") != std::string::npos) {
        EXPECT_LE(std::abs(a.left() - b.left()), 2) << "ours " << a.left() << ", theirs " << b.left();
        EXPECT_LE(std::abs(a.right() - b.right()), 2) << "ours " << a.right() << ", theirs " << b.right();
        EXPECT_LE(std::abs(a.top() - b.top()), 2) << "ours " << a.top() << ", theirs " << b.top();
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 2) << "ours " << a.bottom() << ", theirs " << b.bottom();
    } else if (AElemento.find("^B") != std::string::npos) {
        // A row through the middle of the bars, above the digits and the guard bars' extension.
        const int y = b.top() + 20;
        EXPECT_EQ(Barras(nosso, y), Barras(deles, y));
    } else {
        const double dx = std::max(2.0, 0.1 * b.width()), dy = std::max(2.0, 0.1 * b.height());
        EXPECT_LE(std::abs(a.left() - b.left()), dx) << "ours " << a.left() << ", theirs " << b.left();
        EXPECT_LE(std::abs(a.right() - b.right()), dx) << "ours " << a.right() << ", theirs " << b.right();
        EXPECT_LE(std::abs(a.top() - b.top()), dy) << "ours " << a.top() << ", theirs " << b.top();
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), dy)
            << "ours " << a.bottom() << ", theirs " << b.bottom();
    }
}

} // namespace

TEST(ComparacaoZpl, GondolaElementoPorElemento) {
    const TVornListaEtiquetas casos = {Linha("7891234567895", "ARROZ TIPO 1 5KG", 0.99),
                                       Linha("7896005800010", "GELADEIRA FROST FREE 400L", 999.99),
                                       Linha("7891000100103", "PÃO DE AÇÚCAR ÓLEO MAÇÃ", 1234.56)};
    for (const TVornRegistroEtiqueta& r : casos) {
        const std::string label = PrimeiraEtiqueta(Gondola(etqZPLII, {r}));
        for (const std::string& job : Elementos(label))
            CompararElemento(job, job.substr(job.rfind("^FO")));
    }
}

// A reversed field over a filled band: the text comes out white on black in both.
TEST(ComparacaoZpl, CampoReversoSobreCaixa) {
    const std::string job = Composto(etqZPLII, [](TVornETQ& etq) {
        etq.IniciarEtiqueta();
        etq.ImprimirCaixa(3, 3, 90, 6, 6, 0, 0);
        etq.ImprimirTexto(orNormal, "D", 20, 20, 4, 5, "OFERTA", 0, true);
        etq.Imprimir();
    });
    const QImage nosso = Nosso(job), deles = Independente(job);
    ASSERT_FALSE(deles.isNull());
    const QRect faixa = CaixaTinta(deles);
    // The white inside the band is the reversed text.
    const auto branco = [&](const QImage& img) {
        QImage inv = img.copy(faixa);
        inv.invertPixels();
        return CaixaTinta(inv);
    };
    const QRect a = branco(nosso), b = branco(deles);
    ASSERT_FALSE(b.isNull());
    ASSERT_FALSE(a.isNull());
    EXPECT_LE(std::abs(a.left() - b.left()), std::max(2.0, 0.1 * b.width()));
    EXPECT_LE(std::abs(a.right() - b.right()), std::max(2.0, 0.1 * b.width()));
    EXPECT_LE(std::abs(a.top() - b.top()), std::max(2.0, 0.1 * b.height()));
    EXPECT_LE(std::abs(a.bottom() - b.bottom()), std::max(2.0, 0.1 * b.height()));
}
