#pragma once
// The private store database that scripts/com-loja-teste.sh starts around a test program (its
// WRAPPER in CMake), loaded with tests/fixtures/loja.sql.

#include "store/VornBancoDados.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <stdexcept>
#include <string>

namespace LojaTeste {

inline QString Ambiente(const char* Nome) {
    if (!qEnvironmentVariableIsSet(Nome))
        throw std::runtime_error(std::string(Nome) +
                                 " is not set: run this test program through scripts/com-loja-teste.sh "
                                 "(ctest does)");
    return qEnvironmentVariable(Nome);
}

inline int Porta() {
    return Ambiente("ETIQUETAS_TEST_DB_PORTA").toInt();
}
inline QString Senha() {
    return Ambiente("ETIQUETAS_TEST_DB_SENHA");
}

// Settings that reach the private store with root's password as the first attempt.
inline TVornConfigConexao Config() {
    TVornConfigConexao c;
    c.Servidor = QStringLiteral("127.0.0.1");
    c.Porta = Porta();
    c.Senha = Senha();
    return c;
}

// Runs SQL text through the mariadb client as root (setting up cases, looking behind the program).
inline void Sql(const QString& Texto) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), Senha());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("mariadb"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
             QStringLiteral("--socket=") + Ambiente("ETIQUETAS_TEST_DB_SOCKET"), QStringLiteral("-uroot"),
             QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("sortan")});
    p.write(Texto.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client failed: " + p.readAllStandardError().toStdString());
}

// Puts the store back as the fixture has it.
inline void Recarregar() {
    QFile f(Ambiente("ETIQUETAS_TEST_LOJA_SQL"));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the store fixture");
    Sql(QString::fromUtf8(f.readAll()));
}

} // namespace LojaTeste
