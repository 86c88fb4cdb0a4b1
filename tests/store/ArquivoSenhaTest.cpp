// The option file that holds the first-attempt password: read only when it is a plain file of the
// user who runs the program, that no one else may read or write, in a folder no one else may change;
// anything else is refused with a message naming the file, without waiting on it or reading it whole.

#include "store/VornBancoDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <thread>
#include <vector>

namespace {

constexpr uid_t kOutroUsuario = 65534; // nobody

struct TLeitura {
    QString Senha, Recusado;
};

// Reads the file on another thread: a read that waits (on a FIFO with no writer) fails the test
// instead of hanging it, and is then released by opening the FIFO for writing.
TLeitura LerComPrazo(const QString& Arquivo) {
    std::packaged_task<TLeitura()> Tarefa([Arquivo] {
        TLeitura r;
        r.Senha = LerSenhaArquivoOpcoes(Arquivo, &r.Recusado);
        return r;
    });
    std::future<TLeitura> Resultado = Tarefa.get_future();
    std::thread t(std::move(Tarefa));
    if (Resultado.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "reading " << Arquivo.toStdString() << " waits";
        const int w = ::open(QFile::encodeName(Arquivo).constData(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
    }
    t.join();
    return Resultado.get();
}

bool Gravar(const QString& Caminho, const QByteArray& Conteudo, mode_t Modo = 0600) {
    QFile f(Caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(Conteudo);
    f.close();
    return ::chmod(QFile::encodeName(Caminho).constData(), Modo) == 0;
}

} // namespace

TEST(ArquivoSenha, OnlyAPlainFileOfTheUserThatNoOneElseMayTouchIsRead) {
    const QByteArray Opcoes = "[client]\npassword=segredo\n";
    const QString Usuario = QString::number(::geteuid());
    struct Caso {
        const char* Nome;
        // Prepares the case in the folder; returns the option file's path (empty: cannot be set up).
        std::function<QString(const QDir&)> Preparar;
        const char* Senha;
        QString Motivo; // the reason after "Arquivo de senha <path> recusado: ", or empty
        bool SoComoRoot = false;
    };
    const std::vector<Caso> Casos = {
        {"the user's 0600 file, exactly 64 KB with the key at its end",
         [&](const QDir& d) {
             QByteArray c = "[client]\n";
             const QByteArray Fim = "password=segredo\n";
             const qsizetype Resto =
                 64 * 1024 - c.size() - Fim.size(); // comment lines of 80 bytes and one shorter
             for (qsizetype i = 0; i < Resto / 80; ++i)
                 c += QByteArray(79, '#') + '\n';
             c += QByteArray(Resto % 80 - 1, '#') + '\n' + Fim;
             EXPECT_EQ(c.size(), 64 * 1024);
             return Gravar(d.filePath("senha.cnf"), c) ? d.filePath("senha.cnf") : QString();
         },
         "segredo",
         {}},
        {"a file that does not exist", [](const QDir& d) { return d.filePath("nenhum.cnf"); }, "", {}},
        {"another user's 0600 file",
         [&](const QDir& d) {
             const QString f = d.filePath("senha.cnf");
             if (!Gravar(f, Opcoes) || ::chown(QFile::encodeName(f).constData(), kOutroUsuario, -1) != 0)
                 return QString();
             return f;
         },
         "",
         QStringLiteral("pertence a outro usuário (uid 65534), não a quem executa o programa (uid %1)")
             .arg(Usuario),
         true},
        {"a 0644 file",
         [&](const QDir& d) {
             return Gravar(d.filePath("senha.cnf"), Opcoes, 0644) ? d.filePath("senha.cnf") : QString();
         },
         "", QStringLiteral("pode ser lido ou alterado por outros usuários (modo 0644); use chmod 600")},
        {"a link to the user's 0600 file",
         [&](const QDir& d) {
             if (!Gravar(d.filePath("real.cnf"), Opcoes)) return QString();
             return QFile::link(d.filePath("real.cnf"), d.filePath("senha.cnf")) ? d.filePath("senha.cnf")
                                                                                 : QString();
         },
         "", QStringLiteral("é um link simbólico; indique o próprio arquivo")},
        {"a 0600 file in a folder everyone may write",
         [&](const QDir& d) {
             d.mkdir("publica");
             ::chmod(QFile::encodeName(d.filePath("publica")).constData(), 0777);
             return Gravar(d.filePath("publica/senha.cnf"), Opcoes) ? d.filePath("publica/senha.cnf")
                                                                    : QString();
         },
         "", QStringLiteral("a pasta %1 pode ser alterada por outros usuários (modo 0777)")},
        {"a 0600 file in a folder everyone may write, with the sticky bit",
         [&](const QDir& d) {
             d.mkdir("publica");
             ::chmod(QFile::encodeName(d.filePath("publica")).constData(), 01777);
             return Gravar(d.filePath("publica/senha.cnf"), Opcoes) ? d.filePath("publica/senha.cnf")
                                                                    : QString();
         },
         "", QStringLiteral("a pasta %1 pode ser alterada por outros usuários (modo 1777)")},
        {"a 0600 FIFO that no one writes",
         [](const QDir& d) {
             return ::mkfifo(QFile::encodeName(d.filePath("senha.cnf")).constData(), 0600) == 0
                        ? d.filePath("senha.cnf")
                        : QString();
         },
         "", QStringLiteral("não é um arquivo comum")},
        {"a 0600 file of 256 MB without a line end",
         [](const QDir& d) {
             // Sparse: 256 MB of zero bytes that take no room on the disk.
             const QString f = d.filePath("senha.cnf");
             const int fd = ::open(QFile::encodeName(f).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             if (fd < 0) return QString();
             const bool ok = ::ftruncate(fd, 256LL * 1024 * 1024) == 0;
             ::close(fd);
             return ok ? f : QString();
         },
         "", QStringLiteral("tem mais de 64 KB")},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        if (c.SoComoRoot && ::geteuid() != 0) {
            std::cout << "skipped without root: " << c.Nome << "\n";
            continue;
        }
        QTemporaryDir Pasta;
        const QString Arquivo = c.Preparar(QDir(Pasta.path()));
        ASSERT_FALSE(Arquivo.isEmpty()) << "could not set up the case";
        const TLeitura r = LerComPrazo(Arquivo);
        EXPECT_EQ(r.Senha.toStdString(), c.Senha);
        const QString Motivo = c.Motivo.contains("%1") ? c.Motivo.arg(QFileInfo(Arquivo).path()) : c.Motivo;
        EXPECT_EQ(r.Recusado.toStdString(), Motivo.isEmpty() ? std::string()
                                                             : "Arquivo de senha " + Arquivo.toStdString() +
                                                                   " recusado: " + Motivo.toStdString());
    }
}
