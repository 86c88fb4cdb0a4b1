// A long price stays inside its box as the label is drawn, by our renderer in every language and by
// an independent ZPL II renderer (zpl-renderer-js) for the ZPL II job. The jobs are the print run's
// own; the box is 56 mm wide from 37 mm (left margin 5 mm) with a 1 mm border, dots 296 to 743 at
// 203 dpi, so the price's ink must lie within dots 304 to 735.

#include "impressao/VornAvisosGondola.h"
#include "preview/VornVisualizador.h"
#include "tests/impressao/ImpressoraArquivo.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

constexpr int kInicioCaixa = 304, kFimCaixa = 736; // inside the border, the end excluded

TVornEtiquetaVisualizada Visualizar(const std::string& Job) {
    TVornParametrosVisualizacao p;
    p.DPI = 203;
    p.LarguraMm = TVornTamanhoEtiqueta().LarguraMm;
    p.AlturaMm = TVornTamanhoEtiqueta().AlturaMm;
    return TVornVisualizador(Job, p).Renderizar(0);
}

QImage Independente(const std::string& Job) {
    QTemporaryDir Pasta;
    const QString Zpl = Pasta.filePath(QStringLiteral("e.zpl")),
                  Png = Pasta.filePath(QStringLiteral("e.png"));
    std::ofstream(Zpl.toStdString(), std::ios::binary) << Job;
    QProcess Node;
    Node.start(QStringLiteral("node"),
               {QString::fromLocal8Bit(std::getenv("ETIQUETAS_ZPL_RENDERER")), Zpl, Png,
                QStringLiteral("100"), QStringLiteral("35"), QStringLiteral("8")});
    if (!Node.waitForFinished(60000) || Node.exitCode() != 0) {
        ADD_FAILURE() << "zpl-renderer-js: " << Node.readAllStandardError().toStdString();
        return {};
    }
    return QImage(Png).convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the dark dots.
QRect Tinta(const QImage& Imagem) {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < Imagem.height(); ++y)
        for (int x = 0; x < Imagem.width(); ++x)
            if (qGray(Imagem.pixel(x, y)) < 128)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The first label of a ZPL II job with only the lines of its set-up and the one element that holds
// Trecho.
std::string SoOElemento(const std::string& Job, const std::string& Trecho) {
    std::string r;
    size_t p = 0;
    for (size_t f; (f = Job.find("\r\n", p)) != std::string::npos; p = f + 2) {
        const std::string Linha = Job.substr(p, f - p);
        if (Linha.rfind("^FO", 0) != 0 || Linha.find(Trecho) != std::string::npos) r += Linha + "\r\n";
        if (Linha == "^XZ") break;
    }
    return r;
}

} // namespace

// On a label of the default size nothing is outside the label either.
TEST(PrecoVisualizado, ALongPriceInsideItsBoxInOurPictureInEveryLanguage) {
    for (const TVornETQModelo Modelo : {etqZPLII, etqEscLabel, etqPpla, etqEpl2, etqPplb})
        for (const double Preco : {999.99, 1234.56, 1234567.89}) {
            const std::string Texto = TextoPreco(Preco).toStdString();
            SCOPED_TRACE(std::string(EnumName(Modelo)) + " " + Texto);
            TImpressoraArquivo Impressora(Modelo);
            const TVornEtiquetaVisualizada e = Visualizar(Impressora.Job({Produto("7891234567895", Preco)}));
            const auto Preco_ =
                std::find_if(e.Elementos.begin(), e.Elementos.end(),
                             [&](const TVornElemento& x) { return x.Tipo == elTexto && x.Dados == Texto; });
            ASSERT_NE(Preco_, e.Elementos.end());
            EXPECT_GE(Preco_->Caixa.left(), kInicioCaixa);
            EXPECT_LE(Preco_->Caixa.right(), kFimCaixa - 1);
            for (const TVornElemento& x : e.Elementos)
                EXPECT_FALSE(x.Fora) << x.Comando << " " << x.Dados;
        }
}

TEST(PrecoVisualizado, ALongPriceInsideItsBoxInTheIndependentZplRenderer) {
    for (const double Preco : {999.99, 1234567.89}) {
        const std::string Texto = TextoPreco(Preco).toStdString();
        SCOPED_TRACE(Texto);
        TImpressoraArquivo Impressora(etqZPLII);
        const std::string Job = Impressora.Job({Produto("7891234567895", Preco)});
        const QImage Caixa = Independente(SoOElemento(Job, "^GB448,136,8")),
                     Numero = Independente(SoOElemento(Job, "^FD" + Texto + "^FS"));
        ASSERT_FALSE(Caixa.isNull());
        ASSERT_FALSE(Numero.isNull());
        const QRect c = Tinta(Caixa), n = Tinta(Numero);
        ASSERT_FALSE(c.isNull());
        ASSERT_FALSE(n.isNull());
        EXPECT_EQ(c.left(), 296);
        EXPECT_EQ(c.right(), 743);
        EXPECT_GE(n.left(), c.left() + 8);
        EXPECT_LE(n.right(), c.right() - 8) << "the price's ink ends at dot " << n.right();
    }
}
