// The main window's start-up against the private store: connection file, passwords, caption.

#include "app/VornApplication.h"
#include "app/uImpEtiquetas.h"
#include "tests/app/Caixas.h"
#include "tests/support/LojaTeste.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Inicio : public ::testing::Test {
protected:
    QTemporaryDir Pasta;
    TfrmImpEtiquetas::TArquivos Arquivos;

    void SetUp() override {
        Arquivos.Configuracao = Pasta.filePath("etiquetas.ini");
        Arquivos.ConexaoLocal = Pasta.filePath("sys.txt");
        Arquivos.ConexaoSistema = Pasta.filePath("sistema/sys.txt");
        QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
        s.setValue("Conexao/Porta", LojaTeste::Porta());
        qputenv("ETIQUETAS_SENHA_BANCO", LojaTeste::Senha().toUtf8());
        App()->Retomar();
    }
    void TearDown() override {
        qunsetenv("ETIQUETAS_SENHA_BANCO");
        App()->Retomar();
    }
    static TVornApplication* App() { return qobject_cast<TVornApplication*>(QCoreApplication::instance()); }

    void ArquivoConexao(const QByteArray& Linha) {
        QFile f(Arquivos.ConexaoLocal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Linha + "\r\n");
    }
};

const QString kComEmpresa =
    QStringLiteral("IMPRESSÃO DE ETIQUETAS | 12.345.678/0001-90 | SUPERMERCADO BOA ESPERANÇA");

} // namespace

TEST_F(Inicio, TheCaptionShowsTheCompanyOfTheStore) {
    ArquivoConexao("127.0.0.1");
    std::unique_ptr<TfrmImpEtiquetas> w;
    auto Vistas = ComCaixas([&] { w = std::make_unique<TfrmImpEtiquetas>(Arquivos); });
    EXPECT_TRUE(Vistas.empty());
    EXPECT_EQ(w->windowTitle(), kComEmpresa);
    EXPECT_TRUE(w->Banco().Conectado());
    EXPECT_FALSE(App()->Terminado());
}

TEST_F(Inicio, ARefusedFirstPasswordAndAnAcceptedSecondStartSilently) {
    ArquivoConexao("127.0.0.1");
    qputenv("ETIQUETAS_SENHA_BANCO", "recusada"); // the test store's root has the usual second password
    std::unique_ptr<TfrmImpEtiquetas> w;
    auto Vistas = ComCaixas([&] { w = std::make_unique<TfrmImpEtiquetas>(Arquivos); });
    EXPECT_TRUE(Vistas.empty());
    EXPECT_EQ(w->windowTitle(), kComEmpresa);
    EXPECT_FALSE(App()->Terminado());
}

TEST_F(Inicio, NoConnectionFileLeavesTheCaptionAlone) {
    std::unique_ptr<TfrmImpEtiquetas> w;
    auto Vistas = ComCaixas([&] { w = std::make_unique<TfrmImpEtiquetas>(Arquivos); });
    EXPECT_TRUE(Vistas.empty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("IMPRESSÃO DE ETIQUETAS"));
    EXPECT_FALSE(w->Banco().Conectado());
    EXPECT_FALSE(App()->Terminado());
}

TEST_F(Inicio, BothPasswordsRefusedInformTheOperatorReportTheErrorAndEndTheProgram) {
    ArquivoConexao("127.0.0.1");
    qputenv("ETIQUETAS_SENHA_BANCO", "recusada");
    {
        QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
        s.setValue("Conexao/SenhaAlternativa", "tambem-recusada");
    }
    std::unique_ptr<TfrmImpEtiquetas> w;
    auto Vistas = ComCaixas([&] { w = std::make_unique<TfrmImpEtiquetas>(Arquivos); });
    ASSERT_EQ(Vistas.size(), 2u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Não foi possível conectar ao banco de dados"));
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Information);
    EXPECT_EQ(Vistas[1].Icone, QMessageBox::Critical);
    EXPECT_NE(Vistas[1].Texto.indexOf("Access denied"), -1) << Vistas[1].Texto.toStdString();
    EXPECT_FALSE(Vistas[1].Texto.contains("tambem-recusada")) << "no password in a message";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("IMPRESSÃO DE ETIQUETAS"));
    EXPECT_TRUE(App()->Terminado());
    EXPECT_EQ(App()->Executar(), 0) << "the message loop does not start";
}
