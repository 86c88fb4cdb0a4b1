// The connection start, the two password attempts, the reconnection, and the connection settings.

#include "store/VornBancoDados.h"
#include "tests/support/LojaTeste.h"

#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a temporary folder for its server and option files. Arquivo writes there with
// owner-only read and write by default, the mode an option file needs to be accepted.
class Conexao : public ::testing::Test {
protected:
    QTemporaryDir Pasta;

    QString Arquivo(const QString& Nome, const QByteArray& Conteudo,
                    QFile::Permissions Modo = QFile::ReadOwner | QFile::WriteOwner) {
        const QString Caminho = Pasta.filePath(Nome);
        QFile f(Caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Conteudo);
        f.close();
        f.setPermissions(Modo);
        return Caminho;
    }
    // A path whose folder does not exist, so no file is ever found there.
    QString Inexistente() const { return Pasta.filePath(QStringLiteral("nao-existe/sys.txt")); }

    // The company's trade name, or an empty string without a company row. Calling it runs a
    // statement, which the tests use to make the object connect.
    static QString Fantasia(TVornBancoDados& Banco) {
        QSqlQuery q = Banco.Empresa();
        return q.next() ? q.value("fantasia").toString() : QString();
    }
};

} // namespace

// Each case is the file's bytes and the expected server name: the first line up to CR LF or LF,
// blanks on either side kept, the bytes read as Windows-1252, and an empty first line or file
// giving an empty name.
TEST(LerServidor, FirstLineInWindows1252UpToTheLineEndAndNotTrimmed) {
    struct Caso {
        QByteArray conteudo;
        QString servidor;
    };
    const Caso casos[] = {
        {"loja01\r\nsegunda linha\r\n", "loja01"},
        {"loja01\nsegunda", "loja01"},
        {"loja01", "loja01"},
        {"loja01  \r\n", "loja01  "},
        {"  10.0.0.5\n", "  10.0.0.5"},
        {"caixa-\xE7\xE3o-\x80\n", QStringLiteral("caixa-ção-€")},
        {"\r\n127.0.0.1\r\n", ""},
        {"", ""},
    };
    QTemporaryDir pasta;
    for (const Caso& c : casos) {
        // The same sys.txt is truncated and rewritten for every case.
        QFile f(pasta.filePath("sys.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo);
        f.close();
        EXPECT_EQ(LerServidor(f.fileName()), c.servidor) << c.conteudo.toStdString();
    }
    // A missing file is an error, not an empty name.
    EXPECT_THROW(LerServidor(pasta.filePath("nenhum.txt")), std::runtime_error);
}

// Both files exist, and only the one beside the program (the first argument) is read, so its first
// line wins and its second line is ignored.
TEST_F(Conexao, TheFileBesideTheProgramWinsAndTheSystemFileIsNotRead) {
    TVornBancoDados Banco(LojaTeste::Config());
    const QString local = Arquivo("local-sys.txt", "127.0.0.1\r\nsegunda.linha.invalid\r\n");
    const QString sistema = Arquivo("sistema-sys.txt", "servidor.invalid\n");
    EXPECT_EQ(Banco.IniciarConexao(local, sistema), icConectado);
    EXPECT_EQ(Banco.Servidor(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Fantasia(Banco), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));

    // Beside the program but naming a server that cannot be reached: still that file, never the other.
    TVornBancoDados Outro(LojaTeste::Config());
    // Names under .invalid never resolve, so this connection must fail.
    const QString inalcancavel = Arquivo("local2-sys.txt", "servidor-que-nao-existe.invalid\n");
    const QString bom = Arquivo("sistema2-sys.txt", "127.0.0.1\n");
    // Failing on the first file gives icFalhou rather than falling back to the second file, whose
    // server would have answered.
    EXPECT_EQ(Outro.IniciarConexao(inalcancavel, bom), icFalhou);
    EXPECT_EQ(Outro.Servidor(), QStringLiteral("servidor-que-nao-existe.invalid"));
}

TEST_F(Conexao, WithoutAFileBesideTheProgramTheSystemFileIsUsed) {
    TVornBancoDados Banco(LojaTeste::Config());
    // A missing first file sends the start to the second.
    EXPECT_EQ(Banco.IniciarConexao(Inexistente(), Arquivo("sys.txt", "127.0.0.1")), icConectado);
    EXPECT_TRUE(Banco.Conectado());
}

TEST_F(Conexao, TrailingBlanksOfTheLineArePartOfTheServerName) {
    TVornBancoDados Banco(LojaTeste::Config());
    Banco.IniciarConexao(Arquivo("sys.txt", "127.0.0.1  \r\n"), Inexistente());
    EXPECT_EQ(Banco.Servidor(), QStringLiteral("127.0.0.1  "));
}

TEST_F(Conexao, NoConnectionFileConnectsNothingAndTheFirstStatementConnectsToTheLocalMachine) {
    TVornConfigConexao config = LojaTeste::Config();
    // Takes the server from a default-built TVornConfigConexao, so the result shows the default
    // that IniciarConexao keeps when it finds neither file.
    config.Servidor = TVornConfigConexao{}.Servidor;
    TVornBancoDados Banco(config);
    // icSemArquivo leaves the object unconnected; the statement in Fantasia then opens the
    // connection to the default server.
    EXPECT_EQ(Banco.IniciarConexao(Inexistente(), Inexistente()), icSemArquivo);
    EXPECT_FALSE(Banco.Conectado());
    EXPECT_EQ(Banco.Servidor(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Fantasia(Banco), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));
    EXPECT_TRUE(Banco.Conectado());
}

// The server refuses the first password, so connecting depends on the second attempt.
TEST_F(Conexao, ARefusedFirstPasswordIsFollowedByTheSecond) {
    EXPECT_EQ(TVornConfigConexao{}.SenhaAlternativa, QStringLiteral("4406281"));
    TVornConfigConexao config = LojaTeste::Config();
    config.Senha = QStringLiteral("recusada");
    config.SenhaAlternativa = LojaTeste::Senha(); // the test store's root has the usual second password
    TVornBancoDados Banco(config);
    EXPECT_EQ(Banco.IniciarConexao(Arquivo("sys.txt", "127.0.0.1\n"), Inexistente()), icConectado);
    EXPECT_EQ(Fantasia(Banco), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));
    // A reconnection uses the password that worked.
    Banco.Desconectar();
    EXPECT_EQ(Fantasia(Banco), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));
}

TEST_F(Conexao, BothPasswordsRefusedFailAndTheNextStatementReportsTheServersError) {
    TVornConfigConexao config = LojaTeste::Config();
    config.Senha = QStringLiteral("recusada");
    config.SenhaAlternativa = QStringLiteral("tambem-recusada");
    TVornBancoDados Banco(config);
    // With both refused the start reports icFalhou; the next statement tries again and throws the
    // server's own access-denied text.
    EXPECT_EQ(Banco.IniciarConexao(Arquivo("sys.txt", "127.0.0.1\n"), Inexistente()), icFalhou);
    EXPECT_FALSE(Banco.Conectado());
    try {
        Banco.Empresa();
        FAIL() << "the company row came without a connection";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Access denied"), std::string::npos) << e.what();
    }
}

// A deliberate Desconectar is undone by the next statement.
TEST_F(Conexao, AClosedOrLostConnectionIsOpenedByTheNextStatement) {
    TVornBancoDados Banco(LojaTeste::Config());
    Banco.Conectar();
    Banco.Desconectar();
    EXPECT_EQ(Fantasia(Banco), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));

    // The server ends the session (a restart, an idle time-out): that statement fails with the
    // server's error, and the one after it connects again.
    QSqlQuery id = Banco.Database().exec(QStringLiteral("select connection_id()"));
    ASSERT_TRUE(id.next());
    LojaTeste::Sql(QStringLiteral("KILL %1").arg(id.value(0).toLongLong()));
    // The statement that meets the dead session throws, and only the one after it reconnects.
    EXPECT_THROW(Banco.Empresa(), std::runtime_error);
    EXPECT_EQ(Fantasia(Banco), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));
}

TEST_F(Conexao, AValueTooBigForTheServerFailsAndTheNextStatementConnectsAgain) {
    TVornBancoDados Banco(LojaTeste::Config());
    EXPECT_EQ(Fantasia(Banco), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));
    QSqlQuery Limite = Banco.Database().exec(QStringLiteral("select @@max_allowed_packet"));
    ASSERT_TRUE(Limite.next());
    // One kilobyte over the server's max_allowed_packet, in ASCII so characters and bytes match,
    // so the statement cannot be sent.
    const qsizetype Tamanho = Limite.value(0).toLongLong() + 1024;
    try {
        Banco.ProdutoPorReferencia(QString(Tamanho, QLatin1Char('x')));
        FAIL() << "a value of " << Tamanho << " bytes was sent";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("max_allowed_packet"), std::string::npos) << e.what();
    }
    // The oversized statement must not leave the object stuck: the next one works.
    EXPECT_EQ(Fantasia(Banco), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));
}

TEST_F(Conexao, SettingsHaveTheStoresUsualValuesAndThePasswordNeverComesFromTheSettingsFile) {
    // Cleared first so the environment cannot override the defaults.
    qunsetenv("ETIQUETAS_SENHA_BANCO");
    const TVornConfigConexao padrao = LerConfigConexao(Pasta.filePath("nenhum.ini"));
    EXPECT_EQ(padrao.Porta, 3306);
    EXPECT_EQ(padrao.Usuario, QStringLiteral("root"));
    EXPECT_EQ(padrao.Banco, QStringLiteral("sortan"));
    EXPECT_EQ(padrao.SenhaAlternativa, QStringLiteral("4406281"));
    EXPECT_EQ(padrao.Servidor, QStringLiteral("127.0.0.1"));

    // Only the [client] group counts, not [mysql]. The value has blanks around =, quotes with an
    // escaped quote inside and a comment after the closing quote, and must come out as s3#gr"edo.
    const QString opcoes = Arquivo("senha.cnf", "# option file\n[mysql]\npassword=outro-grupo\n[client]\n"
                                                "user=ninguem\npassword = \"s3#gr\\\"edo\" # comentario\n");
    const QString ini = Pasta.filePath("etiquetas.ini");
    {
        QSettings s(ini, QSettings::IniFormat);
        // A Porta key in another group must not be taken for the connection port.
        s.setValue("Alinhamento/Porta", 2);
        s.setValue("Conexao/Porta", 3307);
        s.setValue("Conexao/Usuario", "etiquetas");
        s.setValue("Conexao/Banco", "loja");
        s.setValue("Conexao/SenhaAlternativa", "outra");
        s.setValue("Conexao/ArquivoSenha", opcoes);
        // A password written in the settings file is ignored: the expected password is the option
        // file's.
        s.setValue("Conexao/Senha", "em-claro");
    }
    TVornConfigConexao lida = LerConfigConexao(ini);
    EXPECT_EQ(lida.Porta, 3307);
    EXPECT_EQ(lida.Usuario, QStringLiteral("etiquetas"));
    EXPECT_EQ(lida.Banco, QStringLiteral("loja"));
    EXPECT_EQ(lida.SenhaAlternativa, QStringLiteral("outra"));
    EXPECT_EQ(lida.Senha, QStringLiteral("s3#gr\"edo"));

    // An option file others may read is refused.
    QFile::setPermissions(opcoes, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QString recusado;
    EXPECT_EQ(LerSenhaArquivoOpcoes(opcoes, &recusado), QString());
    EXPECT_NE(recusado.indexOf("chmod 600"), -1) << recusado.toStdString();
    EXPECT_EQ(LerConfigConexao(ini).Senha, QString());

    // The environment comes first.
    qputenv("ETIQUETAS_SENHA_BANCO", "do-ambiente");
    EXPECT_EQ(LerConfigConexao(ini).Senha, QStringLiteral("do-ambiente"));
    // Cleared again so no later test picks it up.
    qunsetenv("ETIQUETAS_SENHA_BANCO");
}

// The option file holds the store's real password and the second password is wrong, so connecting
// shows the option file's password is tried. The port also comes from the settings file.
TEST_F(Conexao, ThePasswordOfTheOptionFileIsTheFirstAttempt) {
    const QString opcoes = Arquivo("senha.cnf", "[client]\npassword=" + LojaTeste::Senha().toUtf8() + "\n");
    const QString ini = Pasta.filePath("etiquetas.ini");
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Conexao/Porta", LojaTeste::Porta());
        s.setValue("Conexao/ArquivoSenha", opcoes);
        s.setValue("Conexao/SenhaAlternativa", "nao-e-esta");
    }
    qunsetenv("ETIQUETAS_SENHA_BANCO");
    TVornBancoDados Banco(LerConfigConexao(ini));
    EXPECT_EQ(Banco.IniciarConexao(Arquivo("sys.txt", "127.0.0.1"), Inexistente()), icConectado);
}
