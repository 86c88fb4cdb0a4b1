#pragma once
// The main window started against the private store, with its files in a temporary folder. The
// secondary windows and the internal bar codes are replaced by counters, so that a test sees that
// the window reached the point where one of them opens.

#include "app/VornApplication.h"
#include "app/uImpEtiquetas.h"
#include "tests/support/LojaTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class TfrmPrincipalTeste : public TfrmImpEtiquetas {
public:
    using TfrmImpEtiquetas::qryProduto;
    using TfrmImpEtiquetas::TfrmImpEtiquetas;
    int ProcProd = 0, ProcuraNota = 0, Solicitacao = 0, EdicaoQtde = 0, EAN = 0, EAN_2 = 0;

protected:
    void AbrirProcProd() override { ++ProcProd; }
    void AbrirProcuraNota() override { ++ProcuraNota; }
    void AbrirSolicitacao() override { ++Solicitacao; }
    void AbrirEdicaoQtde() override { ++EdicaoQtde; }
    void CriarEAN() override { ++EAN; }
    void CriarEAN_2() override { ++EAN_2; }
};

class JanelaPrincipal : public ::testing::Test {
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

    void ArquivoConexao(const QByteArray& Linha = "127.0.0.1") {
        QFile f(Arquivos.ConexaoLocal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Linha + "\r\n");
    }

    // A window connected to the private store, shown and active.
    std::unique_ptr<TfrmPrincipalTeste> Abrir() {
        if (!QFile::exists(Arquivos.ConexaoLocal)) ArquivoConexao();
        auto w = std::make_unique<TfrmPrincipalTeste>(Arquivos);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    template <class T> static T* Controle(QWidget& w, const char* Nome) {
        T* c = w.findChild<T*>(QString::fromLatin1(Nome));
        EXPECT_NE(c, nullptr) << Nome;
        return c;
    }
};

// The main window open on the private store and printing into a file (Arquivo), with a list to fill.
class JanelaImprimindoEmArquivo : public JanelaPrincipal {
protected:
    std::unique_ptr<TfrmPrincipalTeste> w;
    QString Arquivo;

    void SetUp() override {
        JanelaPrincipal::SetUp();
        w = Abrir();
        Arquivo = Pasta.filePath("etiquetas.prn");
        Controle<QComboBox>(*w, "cbPorta")->setEditText("FILE:" + Arquivo);
    }
    // The list holds exactly these rows, the first one current.
    void Preencher(const TVornListaEtiquetas& Lista) {
        w->ClientDataSet1().Clear();
        for (const TVornRegistroEtiqueta& r : Lista)
            w->ClientDataSet1().Append(r);
        w->SetLinhaAtual(0);
    }
};
