// The renderer on jobs written by the real print run: labels split as the printer splits them, bar
// codes that decode to the number the printer prints, what falls outside the label, and what the
// renderer cannot draw, listed.

#include "preview/VornVisualizador.h"
#include "tests/preview/JobsVisualizacao.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace JobsVisualizacao;

namespace {

// What a scanner reads from a picture: every EAN/UPC symbol's text.
std::vector<std::string> Decodificar(const QImage& AImagem) {
    // A quiet zone around the label, as on the shelf.
    QImage img(AImagem.width() + 80, AImagem.height() + 80, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < AImagem.height(); ++y)
        for (int x = 0; x < AImagem.width(); ++x)
            img.setPixel(x + 40, y + 40,
                         qGray(AImagem.pixel(x, y)) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const ZXing::ImageView vista(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                                 static_cast<int>(img.bytesPerLine()));
    ZXing::DecodeHints dicas;
    dicas.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA);
    std::vector<std::string> r;
    for (const ZXing::Result& res : ZXing::ReadBarcodes(vista, dicas))
        r.push_back(res.text());
    return r;
}

const TVornElemento* Primeiro(const TVornEtiquetaVisualizada& e, TVornTipoElemento t) {
    for (const TVornElemento& x : e.Elementos)
        if (x.Tipo == t) return &x;
    return nullptr;
}

std::vector<std::string> Textos(const TVornEtiquetaVisualizada& e) {
    std::vector<std::string> r;
    for (const TVornElemento& x : e.Elementos)
        if (x.Tipo == elTexto) r.push_back(x.Dados);
    return r;
}

struct TLinguagem {
    TVornETQModelo Modelo;
    TVornLinguagem Esperada;
};

const TLinguagem kLinguagens[] = {
    {etqZPLII, lgZplII}, {etqEscLabel, lgEscLabel}, {etqPpla, lgPpla}, {etqEpl2, lgEpl2}, {etqPplb, lgEpl2}};

TVornParametrosVisualizacao Etiqueta100x30() {
    TVornParametrosVisualizacao p;
    p.LarguraMm = 100;
    p.AlturaMm = 30;
    return p;
}

} // namespace

// Every language: the job is recognised, split into its labels, each label's text is its own row's,
// and its bar code scans as the number the printer prints: with a wrong check digit, the printer's
// own (and the label says so).
TEST(Visualizador, CadaLinguagemDivideEDecodificaComoAImpressora) {
    const TVornListaEtiquetas lista = {Linha("7891234567895", "ARROZ TIPO 1 5KG", 12.9, 2),
                                       Linha("7896000000012", "FEIJAO PRETO 1KG", 7.49, 1)};
    for (const TLinguagem& l : kLinguagens) {
        SCOPED_TRACE(std::string(EnumName(l.Modelo)));
        const std::string job = Gondola(l.Modelo, lista);
        ASSERT_FALSE(job.empty());
        EXPECT_EQ(DetectarLinguagem(job), l.Esperada);

        const TVornVisualizador v(job, Etiqueta100x30());
        EXPECT_TRUE(v.AvisosDoJob().empty()) << v.AvisosDoJob().front();
        ASSERT_EQ(v.Quantidade(), 3u);

        const TVornEtiquetaVisualizada primeira = v.Renderizar(0);
        EXPECT_TRUE(primeira.NaoVisualizados.empty()) << primeira.NaoVisualizados.front();
        EXPECT_EQ(Decodificar(primeira.Imagem), std::vector<std::string>{"7891234567895"});
        const TVornElemento* barras = Primeiro(primeira, elBarras);
        ASSERT_NE(barras, nullptr);
        EXPECT_EQ(barras->Dados, "7891234567895");
        EXPECT_EQ(barras->Simbologia, "EAN-13");
        EXPECT_EQ(Textos(primeira).front(), "ARROZ TIPO 1 5KG");
        EXPECT_EQ(primeira.Copias, 1);

        const TVornEtiquetaVisualizada terceira = v.Renderizar(2);
        EXPECT_EQ(Textos(terceira).front(), "FEIJAO PRETO 1KG");
        EXPECT_EQ(Decodificar(terceira.Imagem), std::vector<std::string>{"7896000000019"});
        EXPECT_NE(std::find(terceira.Avisos.begin(), terceira.Avisos.end(),
                            "código de barras EAN-13 \"7896000000012\" impresso como 7896000000019"),
                  terceira.Avisos.end());
    }
}

// Bar codes the printer cannot print are reported, never drawn as something else.
TEST(Visualizador, CodigoDeBarrasVazioOuComLetrasEAvisado) {
    for (const TLinguagem& l : kLinguagens) {
        SCOPED_TRACE(std::string(EnumName(l.Modelo)));
        const std::string job =
            Gondola(l.Modelo, {Linha("", "SEM CODIGO", 1.0), Linha("78912345678AB", "COM LETRAS", 1.0)});
        const TVornVisualizador v(job, Etiqueta100x30());
        ASSERT_EQ(v.Quantidade(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const TVornEtiquetaVisualizada e = v.Renderizar(i);
            EXPECT_EQ(Primeiro(e, elBarras), nullptr);
            EXPECT_TRUE(Decodificar(e.Imagem).empty());
            ASSERT_FALSE(e.Avisos.empty());
            EXPECT_NE(e.Avisos.front().find("código de barras EAN-13"), std::string::npos)
                << e.Avisos.front();
        }
    }
}

// A price too long for a 100 mm label runs off its right edge: the element says so and the label
// carries the finding. (The print run narrows a long price to its box: this one is drawn directly, in
// the gondola layout's price font and place.)
TEST(Visualizador, PrecoQueUltrapassaAEtiqueta) {
    const std::string job = Composto(etqZPLII, [](TVornETQ& etq) {
        etq.IniciarEtiqueta();
        etq.ImprimirTexto(orNormal, "G", 55, 100, 15, 50, "1.234.567,89", 0, false);
        etq.Imprimir();
    });
    const TVornEtiquetaVisualizada e = TVornVisualizador(job, Etiqueta100x30()).Renderizar(0);
    const TVornElemento* preco = nullptr;
    for (const TVornElemento& x : e.Elementos)
        if (x.Dados == "1.234.567,89") preco = &x;
    ASSERT_NE(preco, nullptr);
    EXPECT_TRUE(preco->Fora);
    EXPECT_GT(preco->Caixa.right(), e.Imagem.width());
    ASSERT_EQ(e.Avisos.size(), 1u);
    EXPECT_EQ(e.Avisos.front().rfind("fora da etiqueta: texto \"1.234.567,89\" passa à direita", 0), 0u)
        << e.Avisos.front();

    const std::string cabe = Gondola(etqZPLII, {Linha("7891234567895", "ARROZ", 999.99)});
    EXPECT_TRUE(TVornVisualizador(cabe, Etiqueta100x30()).Renderizar(0).SemAvisos());
}

// Accented text goes through the job's code page and comes back as written.
TEST(Visualizador, TextoAcentuadoPelaPaginaDeCodigo) {
    for (const TLinguagem& l : kLinguagens) {
        SCOPED_TRACE(std::string(EnumName(l.Modelo)));
        const std::string job = Gondola(l.Modelo, {Linha("7891234567895", "PÃO DE AÇÚCAR", 5)});
        EXPECT_EQ(Textos(TVornVisualizador(job, Etiqueta100x30()).Renderizar(0)).front(), "PÃO DE AÇÚCAR");
    }
}

// Commands the renderer does not draw are listed under the picture, the rest of the label drawn.
TEST(Visualizador, ComandoDesconhecidoListado) {
    struct Caso {
        TVornLinguagem Linguagem;
        std::string Job, Esperado;
    };
    const Caso casos[] = {
        {lgZplII, "^XA^FO10,10^A0N,30,30^FDA^FS^FO10,50^GC100,3,B^FS^XZ", "^GC"},
        {lgEpl2, "N\nA10,10,0,3,1,1,N,\"A\"\nLS10,10,2,50,50\nP1\n", "LS"},
        {lgPpla, "\x02L\rD11\r121100000100010A\rXYZ\rE\r", "XYZ"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Esperado);
        const TVornVisualizador v(c.Job, Etiqueta100x30());
        EXPECT_EQ(v.Linguagem(), c.Linguagem);
        ASSERT_EQ(v.Quantidade(), 1u);
        const TVornEtiquetaVisualizada e = v.Renderizar(0);
        EXPECT_EQ(e.NaoVisualizados, std::vector<std::string>{c.Esperado});
        EXPECT_EQ(e.Avisos, std::vector<std::string>{"não visualizado: " + c.Esperado});
        EXPECT_EQ(Textos(e), std::vector<std::string>{"A"});
    }
}

TEST(Visualizador, LinguagemNaoReconhecida) {
    const TVornVisualizador v("isto não é um trabalho de impressora", Etiqueta100x30());
    EXPECT_EQ(v.Linguagem(), lgNenhuma);
    EXPECT_EQ(v.Quantidade(), 0u);
    EXPECT_EQ(v.AvisosDoJob(),
              std::vector<std::string>{"linguagem do trabalho não reconhecida: nada visualizado"});
}

// Stored graphics: uploaded before the label (a monochrome BMP through the component), recalled by
// the label, drawn where the label puts them.
TEST(Visualizador, ImagemArmazenadaDesenhada) {
    QImage quadro(16, 16, QImage::Format_Mono);
    quadro.fill(1);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            quadro.setPixel(x, y, 0);
    QTemporaryDir pasta;
    const QString bmp = pasta.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(quadro.save(bmp, "BMP"));
    const std::string job = Composto(etqZPLII, [&](TVornETQ& etq) {
        std::string nome = "logo";
        etq.CarregarImagem(bmp.toStdString(), nome, false);
        etq.IniciarEtiqueta();
        etq.ImprimirImagem(1, 10, 10, nome);
        etq.Imprimir();
    });
    const TVornEtiquetaVisualizada e = TVornVisualizador(job, Etiqueta100x30()).Renderizar(0);
    EXPECT_TRUE(e.SemAvisos()) << e.Avisos.front();
    const TVornElemento* img = Primeiro(e, elImagem);
    ASSERT_NE(img, nullptr);
    // 10 mm + the 5 mm margin at 203 dpi is dot 120 across and 80 down; the ink is the inner square.
    EXPECT_EQ(img->Caixa, QRect(120 + 4, 80 + 4, 8, 8));
}
