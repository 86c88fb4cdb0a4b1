// etiquetas-lote as a scheduler runs it: the program itself, copied beside the window's files (its
// connection file and settings file), against the private store, real ports and two private spoolers.
// Where the window can do the same run, the program must send the same bytes as the window.

#include "app/uSolicitacao.h"
#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/engine/ShowBytes.h"
#include "tests/support/Escuta.h"
#include "tests/support/LojaTeste.h"
#include "tools/lote/VornLoteOpcoes.h"
#include "tools/lote/VornLoteProgresso.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Saida is the exit code, or -1 when the process did not end normally (see Terminar); Out and Err
// are its whole standard output and error, decoded as UTF-8.
struct TExecucao {
    int Saida = -1;
    QString Out, Err;
};

// A file that cannot be opened reads as "(no file)", so a missing job never compares equal to an
// empty expected one.
std::string Ler(const QString& Arquivo) {
    QFile f(Arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
}

// Whether a line of a program's messages starts with Inicio (warnings about the labels may come first).
bool TemLinha(const QString& Mensagens, const QString& Inicio) {
    // Every line is checked, so a message that follows warnings about the labels is still found.
    for (const QString& l : Mensagens.split('\n'))
        if (l.startsWith(Inicio)) return true;
    return false;
}

// The rows of the requests table, in order.
std::vector<std::pair<int, int>> Solicitacoes() {
    // A new connection on each call, so rows committed by the program, a separate process, are
    // seen.
    TVornBancoDados Banco(LojaTeste::Config());
    Banco.Conectar();
    QSqlQuery q(Banco.Database());
    // Ordering by both columns makes the result comparable with a fixed vector whatever order the
    // rows were inserted in; rows that repeat a product, such as (3,1) and (3,2), are kept apart.
    EXPECT_TRUE(q.exec("select codprod, quantidade from etiquetas order by codprod, quantidade"));
    std::vector<std::pair<int, int>> r;
    while (q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    return r;
}

// The requests table as the test store holds it before any test writes. LoteQueEscreve reloads the
// store after each of its tests, so every test starts from these rows.
const std::vector<std::pair<int, int>> kSolicitacoesDaLoja = {{1, 5}, {3, 1},  {3, 2},  {5, -1},
                                                              {7, 1}, {10, 0}, {12, 3}, {37, 4}};

// A loopback listener on a free port; closed with the object.
class TOuvinte {
public:
    // Escutar fills fSocket and fPorta; BufferRecepcao 0 is the default argument.
    explicit TOuvinte(int BufferRecepcao = 0) {
        // A small receive window: a printer that does not read stops the sender soon.
        fSocket = Escutar(4, fPorta, BufferRecepcao);
    }
    // Once the listener is closed its port refuses connections, which the failure test relies on.
    ~TOuvinte() { ::close(fSocket); }
    QString Porta() const { return QStringLiteral("TCP:127.0.0.1:%1").arg(fPorta); }
    // The next connection within Ms milliseconds, -1 when none came.
    int Aceitar(int Ms) {
        // Waits up to Ms for a pending connection; on timeout or error no accept is tried and -1
        // is returned. SOCK_CLOEXEC keeps the accepted socket out of the programs the test starts
        // later.
        pollfd p{fSocket, POLLIN, 0};
        return ::poll(&p, 1, Ms) == 1 ? ::accept4(fSocket, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    }

private:
    int fSocket = -1;
    int fPorta = 0;
};

class Lote : public JanelaPrincipal {
protected:
    QString Programa;

    // The base SetUp runs first because it provides Pasta, where the connection file is written
    // and the program copied.
    void SetUp() override {
        JanelaPrincipal::SetUp();
        // The program as installed beside the window: its connection file and settings file are the
        // window's, found beside it.
        ArquivoConexao();
        Programa = Pasta.filePath("etiquetas-lote");
        // QFile::copy does not overwrite, so a program already at that path fails the set-up
        // instead of running a stale copy.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_LOTE), Programa));
    }

    // QSettings writes its changes when it is destroyed at the end of this call, so the file is
    // complete before the next run reads it.
    void Alinhamento(const QString& Chave, const QVariant& Valor) {
        QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
        s.setValue("Alinhamento/" + Chave, Valor);
    }

    // An empty environment leaves the process with the test's own environment; only a given one
    // replaces it.
    QProcess* Iniciar(QProcess& p, const QStringList& Args, const QProcessEnvironment& Ambiente = {}) {
        if (!Ambiente.isEmpty()) p.setProcessEnvironment(Ambiente);
        p.start(Programa, Args);
        EXPECT_TRUE(p.waitForStarted(10000));
        return &p;
    }
    // Waits at most 120 s for a process still running. The output is read only after it ends, so
    // Out and Err hold everything it wrote.
    TExecucao Terminar(QProcess& p) {
        if (p.state() != QProcess::NotRunning) {
            EXPECT_TRUE(p.waitForFinished(120000));
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Standard input is closed right after Entrada is written, so a program reading the list from
    // "-" reaches its end; with no Entrada it reads an empty input at once.
    TExecucao Executar(const QStringList& Args, const QByteArray& Entrada = {},
                       const QProcessEnvironment& Ambiente = {}) {
        QProcess p;
        Iniciar(p, Args, Ambiente);
        p.write(Entrada);
        p.closeWriteChannel();
        return Terminar(p);
    }

    // The window started on the same files, printing its list to a file: what it sends.
    std::string ImprimirNaJanela(TfrmPrincipalTeste& w) {
        // The port typed into the combo box overrides the one stored in the settings file, and
        // printing must show no message box.
        const QString Arquivo = Pasta.filePath("janela.prn");
        Controle<QComboBox>(w, "cbPorta")->setEditText("FILE:" + Arquivo);
        EXPECT_TRUE(ComCaixas([&] { w.btnImprimirClick(); }).empty());
        return Ler(Arquivo);
    }
};

// Tests that change the store put it back afterwards, whatever happened.
class LoteQueEscreve : public Lote {
protected:
    // The store is reloaded after the base TearDown, and even when the test failed, so the next
    // test sees kSolicitacoesDaLoja.
    void TearDown() override {
        Lote::TearDown();
        LojaTeste::Recarregar();
    }
};

} // namespace

// Model, temperature and feed are written to the settings file before the run; the temperature 12
// must reach the job as ~SD12, which shows that the program used these stored settings.
TEST_F(Lote, RequestsPrintTheBytesOfTheWindowsImportWithTheSettingsFileBesideIt) {
    Alinhamento("Modelo", etqZPLII);
    Alinhamento("Temperatura", 12);
    Alinhamento("Avanco", "300");
    const QString Arquivo = Pasta.filePath("lote.prn");
    const TExecucao r = Executar({"--solicitacoes", "--porta", "FILE:" + Arquivo});
    EXPECT_EQ(r.Saida, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith("5 etiquetas de 4 produtos enviadas para FILE:" + Arquivo + " em "))
        << r.Out.toStdString();

    auto w = Abrir();
    {
        TfrmSolicitacao Solicitacao(w.get());
        // Importing all requests asks one question, answered Yes; the five labels it adds are what
        // the program must also have sent.
        auto Vistas = ComCaixas([&] { Solicitacao.findChild<QAction*>("mnuImportarTodos")->trigger(); },
                                {QMessageBox::Yes});
        ASSERT_EQ(Vistas.size(), 1u);
    }
    ASSERT_EQ(w->ClientDataSet1().Count(), 5);
    const std::string Janela = ImprimirNaJanela(*w);
    EXPECT_NE(Janela.find("~SD12"), std::string::npos) << "the stored temperature";
    EXPECT_BYTES_EQ(Ler(Arquivo), Janela);
    // The requests were only read: the table still holds every row.
    EXPECT_EQ(Solicitacoes(), kSolicitacoesDaLoja) << "without --baixar-solicitacoes the table stays";
}

TEST_F(Lote, AListWithEachSearchTypeAndBadRowsPrintsNothingAndNamesEachLine) {
    // One good line for each search column: codprod, ean13 (written with dashes) and referencia,
    // the last with its own price.
    const QByteArray Boas[] = {"4;;;2;", ";789-1000-900154;;1;", ";;MOL-01;1;3,50", "36;;;1;"};
    const QByteArray Cabecalho = "codprod;ean13;referencia;quantidade;preco\n";
    const QString Saida = Pasta.filePath("lista.prn");
    {
        QFile f(Pasta.filePath("lista.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cabecalho + Boas[0] + "\n" + Boas[1] + "\n" + Boas[2] + "\n" +
                "999;;;1;\n"           // line 5: no such product
                "36;;;2x;\n"           // line 6: letters in the quantity
                "\n"                   // line 7
                ";7891200030187;;1;\n" // line 8: the bar code of a deleted product
                + Boas[3] + "\n");
    }
    TExecucao r = Executar({"--lista", Pasta.filePath("lista.csv"), "--saida", Saida});
    // Four bad lines give exit status 4, and no output file is created at all.
    EXPECT_EQ(r.Saida, 4);
    EXPECT_EQ(r.Err.split('\n', Qt::SkipEmptyParts),
              QStringList({"linha 5: nenhum produto com codprod '999'",
                           "linha 6: quantidade '2x' inválida: um número inteiro maior que zero",
                           "linha 7: linha vazia", "linha 8: nenhum produto com ean13 '7891200030187'",
                           "Nada foi impresso: 4 linhas com dados inválidos"}));
    EXPECT_FALSE(QFile::exists(Saida));

    // The good lines, read from standard input, print what the window prints for the same entries.
    r = Executar({"--lista", "-", "--saida", Saida},
                 Cabecalho + Boas[0] + "\n" + Boas[1] + "\n" + Boas[2] + "\n" + Boas[3] + "\n");
    EXPECT_EQ(r.Saida, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith("5 etiquetas de 4 produtos gravadas no arquivo " + Saida))
        << r.Out.toStdString();

    auto w = Abrir();
    struct Entrada {
        int Tipo;
        const char *Codigo, *Preco, *Quantidade;
    };
    // Tipo 0, 1 and 2 search by the same columns as the list's codprod, ean13 and referencia; the
    // price is typed only where the list gives one.
    for (const Entrada& e : {Entrada{0, "4", nullptr, "2"}, Entrada{1, "789-1000-900154", nullptr, "1"},
                             Entrada{2, "MOL-01", "3,50", "1"}, Entrada{0, "36", nullptr, "1"}}) {
        w->SetTipoProcura(e.Tipo);
        w->SetCodigo(e.Codigo);
        w->LocalizaProduto();
        if (e.Preco) Controle<QLineEdit>(*w, "edtPr")->setText(e.Preco);
        w->SetQuantidade(e.Quantidade);
        w->InserirProduto();
    }
    ASSERT_EQ(w->ClientDataSet1().Count(), 4);
    EXPECT_BYTES_EQ(Ler(Saida), ImprimirNaJanela(*w));
}

TEST_F(LoteQueEscreve, BaixarSolicitacoesDeletesExactlyThePrintedRows) {
    // A printer that reads slowly: a pipe, read by the test only after a request was recorded
    // during the run. The job (about a thousand labels) outgrows the pipe, so the run waits on it.
    LojaTeste::Sql("set max_recursive_iterations = 100000; insert into etiquetas (codprod, quantidade) with "
                   "recursive n(i) as (select 1 union all "
                   "select i + 1 from n where i < 1000) select 2, 1 from n;");
    const QString Fifo = Pasta.filePath("impressora");
    // The pipe is opened for reading, without blocking, before the program starts, so the
    // program's open for writing finds a reader and does not wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    const int Leitor = ::open(QFile::encodeName(Fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(Leitor, 0);

    // Connected beforehand: the run waits on the pipe for a few seconds at most.
    TVornBancoDados Loja(LojaTeste::Config());
    Loja.Conectar();
    QProcess p;
    Iniciar(p, {"--solicitacoes", "--baixar-solicitacoes", "--porta", "FILE:" + Fifo, "--modelo", "ppla"});
    std::string Recebido;
    bool Gravou = false;
    QElapsedTimer t;
    t.start();
    // The loop reads until it has data, the writer has closed (read returns 0) and the program has
    // ended, or until 60 s pass. A read on the empty pipe while the writer is open fails without
    // blocking and the loop goes on.
    while (t.elapsed() < 60000) {
        pollfd pf{Leitor, POLLIN, 0};
        ::poll(&pf, 1, 50);
        char b[65536];
        const ssize_t n = ::read(Leitor, b, sizeof b);
        if (n > 0) {
            Recebido.append(b, static_cast<size_t>(n));
            // Inserted once, after the first bytes arrive, so these rows are newer than the
            // program's reading of the table.
            if (!Gravou) {
                // Recorded while the labels print: an equal request and a new one.
                QSqlQuery q(Loja.Database());
                Gravou = q.exec("insert into etiquetas (codprod, quantidade) values (2, 1), (8, 6)");
            }
        } else if (n == 0 && !Recebido.empty() && p.state() == QProcess::NotRunning) {
            break;
        }
        // Lets QProcess update its state without blocking, which the exit check above depends on.
        p.waitForFinished(0);
    }
    ::close(Leitor);
    const TExecucao r = Terminar(p);
    ASSERT_TRUE(Gravou);
    EXPECT_EQ(r.Saida, 0) << r.Err.toStdString();
    EXPECT_GT(Recebido.size(), 65536u);
    // 1,005 rows deleted: the 1,000 inserted before the run and 5 of the store's rows. The three
    // rows that stay from the store show that rows never printed are not deleted.
    EXPECT_TRUE(r.Out.contains("1.005 solicitações baixadas")) << r.Out.toStdString();
    // What was pending when read is gone; what was recorded since, and what was never pending, stays.
    EXPECT_EQ(Solicitacoes(), (std::vector<std::pair<int, int>>{{2, 1}, {5, -1}, {8, 6}, {10, 0}, {37, 4}}));
}

TEST_F(LoteQueEscreve, APrinterThatResetsLeavesEveryRequest) {
    // A job of 20,000 labels, far more than the listener's receive buffer and the sender's queue.
    LojaTeste::Sql("set max_recursive_iterations = 100000; insert into etiquetas (codprod, quantidade) with "
                   "recursive n(i) as (select 1 union all "
                   "select i + 1 from n where i < 20000) select 7, 1 from n;");
    // A 4,096-byte receive buffer fills quickly, so the sender is still in the middle of the job
    // when the reset comes.
    TOuvinte Impressora(4096);
    std::thread Reset([&] {
        const int c = Impressora.Aceitar(60000);
        // With no connection within 60 s the thread ends, so the join below cannot hang.
        if (c < 0) return;
        char b[1000];
        ::recv(c, b, sizeof b, 0);
        // Closing with a zero linger time resets the connection instead of ending it in order, as
        // a printer that resets would.
        const linger Ja{1, 0};
        ::setsockopt(c, SOL_SOCKET, SO_LINGER, &Ja, sizeof Ja);
        ::close(c);
    });
    const TExecucao r = Executar({"--solicitacoes", "--baixar-solicitacoes", "--porta", Impressora.Porta()});
    Reset.join();
    EXPECT_EQ(r.Saida, 3) << r.Out.toStdString();
    EXPECT_TRUE(TemLinha(r.Err, "Impressora " + Impressora.Porta() + ": ")) << r.Err.toStdString();
    // How far the printer got, in labels, so that the operator knows what a new run prints again.
    EXPECT_TRUE(
        r.Err.contains(QRegularExpression(" \\(impressora recebeu [0-9.]+ de 20.00[0-9] etiquetas\\)")))
        << r.Err.toStdString();
    EXPECT_FALSE(r.Out.contains("baixada"));
    // The job failed, so no row was deleted: the store's rows and the 20,000 added are all there.
    EXPECT_EQ(Solicitacoes().size(), kSolicitacoesDaLoja.size() + 20000);
}

// Product 2 is listed twice but warned once, and product 9's empty bar code is warned but not
// counted as invalid: the refusing run reports one product.
TEST_F(LoteQueEscreve, BarCodesAreReportedPerProductAndInvalidOnesCanStopTheRun) {
    LojaTeste::Sql("update cadprod set ean13='7896000000012' where codprod=2;");
    const QString Saida = Pasta.filePath("barras.prn");
    const QStringList Avisos = {
        "produto 2 (FEIJAO CARIOCA CAMIL 1KG): Código de barras 7896000000012 inválido: "
        "dígito verificador deveria ser 9",
        "produto 9 (PAO FRANCES): Código de barras vazio"};
    TExecucao r = Executar({"--codigos", "2,9,2", "--saida", Saida});
    EXPECT_EQ(r.Saida, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Err.split('\n', Qt::SkipEmptyParts), Avisos);
    EXPECT_TRUE(QFile::exists(Saida));

    // The file is removed so that its absence after the refusing run shows that nothing was
    // written.
    QFile::remove(Saida);
    r = Executar({"--codigos", "2,9,2", "--saida", Saida, "--recusar-barras-invalidas"});
    EXPECT_EQ(r.Saida, 4);
    EXPECT_EQ(r.Err.split('\n', Qt::SkipEmptyParts),
              Avisos + QStringList{"Nada foi impresso: 1 produto com código de barras inválido"});
    EXPECT_FALSE(QFile::exists(Saida));
}

TEST_F(Lote, ARawPortReachesTheQueueOfTheServerThatCupsServerNames) {
    const QString Referencia = Pasta.filePath("referencia.prn");
    // The same run written to a file gives the bytes the remote queue must hold.
    TExecucao r =
        Executar({"--codigos", "1,2", "--quantidade", "2", "--modelo", "zpl", "--saida", Referencia});
    ASSERT_EQ(r.Saida, 0) << r.Err.toStdString();

    // The store's print server, as a central server reaches it.
    QProcessEnvironment Remoto = QProcessEnvironment::systemEnvironment();
    Remoto.insert("CUPS_SERVER", LojaTeste::Ambiente("VORN_CUPS_REMOTO"));
    r = Executar({"--codigos", "1,2", "--quantidade", "2", "--modelo", "zpl", "--porta", "RAW:GONDOLA"}, {},
                 Remoto);
    EXPECT_EQ(r.Saida, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith("4 etiquetas de 2 produtos enviadas para RAW:GONDOLA em "))
        << r.Out.toStdString();
    const QString Fila = LojaTeste::Ambiente("VORN_CUPS_REMOTO_SAIDA");
    const std::string Esperado = Ler(Referencia);
    QElapsedTimer t;
    t.start();
    // The queue's output is written asynchronously, so it is polled for up to 20 s until it is at
    // least as long as the reference.
    while (Ler(Fila).size() < Esperado.size() && t.elapsed() < 20000)
        QTest::qWait(50);
    EXPECT_BYTES_EQ(Ler(Fila), Esperado);

    // The machine's own spooler has no such queue.
    r = Executar({"--codigos", "1", "--porta", "RAW:GONDOLA"});
    // Without CUPS_SERVER the program uses the local spooler, which has no such queue: a printer
    // failure, exit status 3.
    EXPECT_EQ(r.Saida, 3);
    EXPECT_TRUE(TemLinha(r.Err, "Impressora RAW:GONDOLA: ")) << r.Err.toStdString();
}

TEST_F(Lote, TheStoredPortIsThePositionInTheListOfPortsFound) {
    TVornDevice Dispositivo;
    const qsizetype Indice = PortasEncontradas(Dispositivo).indexOf("RAW:Etiquetadora");
    ASSERT_GE(Indice, 0);
    // The setting stores the index of the port in the list PortasEncontradas builds, not its name.
    Alinhamento("Porta", static_cast<int>(Indice));
    TExecucao r = Executar({"--codigos", "12"});
    EXPECT_EQ(r.Saida, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith("1 etiqueta de 1 produto enviada para RAW:Etiquetadora em "))
        << r.Out.toStdString();
    const QString Fila = LojaTeste::Ambiente("VORN_CUPS_SAIDA_ETIQUETADORA");
    QElapsedTimer t;
    t.start();
    // The queue's output is polled for up to 20 s until it holds the product's description.
    while (Ler(Fila).find("SABAO EM PO OMO") == std::string::npos && t.elapsed() < 20000)
        QTest::qWait(50);
    EXPECT_NE(Ler(Fila).find("SABAO EM PO OMO"), std::string::npos);

    // An index past the end of the list is refused with exit status 3, and the message names the
    // settings file and the position it holds.
    Alinhamento("Porta", 999);
    r = Executar({"--codigos", "12"});
    EXPECT_EQ(r.Saida, 3);
    EXPECT_TRUE(r.Err.startsWith("Porta não definida: " + Arquivos.Configuracao +
                                 " guarda a porta na posição 999 da lista de portas"))
        << r.Err.toStdString();
}

TEST_F(Lote, SimularReadsAndComposesAndSendsNothing) {
    TOuvinte Impressora;
    const TExecucao r =
        Executar({"--solicitacoes", "--baixar-solicitacoes", "--simular", "--porta", Impressora.Porta()});
    EXPECT_EQ(r.Saida, 0) << r.Err.toStdString();
    EXPECT_EQ(r.Out.split('\n', Qt::SkipEmptyParts).size(), 2) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.startsWith("5 etiquetas de 4 produtos compostas em ")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("; nada foi enviado para " + Impressora.Porta() + " (simulação)\n"));
    EXPECT_TRUE(r.Out.contains("Simulação: nenhuma solicitação foi baixada"));
    // No connection may arrive within 200 ms; one that does is closed so that the socket is not
    // left open.
    const int c = Impressora.Aceitar(200);
    EXPECT_LT(c, 0) << "no connection";
    if (c >= 0) ::close(c);
    // --baixar-solicitacoes is ignored in a simulation: the table is unchanged.
    EXPECT_EQ(Solicitacoes(), kSolicitacoesDaLoja);

    // A simulation needs no port: a settings file that names none is only mentioned.
    Alinhamento("Porta", 999);
    const TExecucao s = Executar({"--codigos", "1", "--simular"});
    EXPECT_EQ(s.Saida, 0) << s.Err.toStdString();
    EXPECT_TRUE(TemLinha(s.Err, "Porta não definida: ")) << s.Err.toStdString();
    EXPECT_TRUE(s.Out.contains("; nada foi enviado (simulação)\n")) << s.Out.toStdString();
}

TEST_F(Lote, VisualizarDrawsEachLabelOfTheJobIntoAPicture) {
    const QString Pasta2 = Pasta.filePath("previa");
    const TExecucao r =
        Executar({"--codigos", "1,2", "--quantidade", "2", "--modelo", "zpl", "--visualizar", Pasta2});
    EXPECT_EQ(r.Saida, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.startsWith("4 etiquetas de 2 produtos desenhadas em " + Pasta2 + " em "))
        << r.Out.toStdString();
    const QStringList Arquivos = QDir(Pasta2).entryList(QDir::Files, QDir::Name);
    // One picture per label, numbered from 0001 with four digits, listed in name order.
    EXPECT_EQ(Arquivos, QStringList({"etiqueta-0001.png", "etiqueta-0002.png", "etiqueta-0003.png",
                                     "etiqueta-0004.png"}));
    for (const QString& a : Arquivos) {
        const QImage Imagem(QDir(Pasta2).filePath(a));
        EXPECT_FALSE(Imagem.isNull()) << a.toStdString();
        // A label drawn wider than it is high, as the default label size is.
        EXPECT_GT(Imagem.width(), Imagem.height()) << a.toStdString();
    }
}

TEST_F(Lote, EachFailureHasItsExitStatusAndNamesWhatFailed) {
    QString Porta;
    {
        // The listener is destroyed at the end of this block, leaving a port on which a connection
        // is refused.
        TOuvinte Fechado;
        Porta = Fechado.Porta();
    } // nothing listens there any more
    struct Caso {
        QStringList Args;
        int Saida;
        QString Inicio; // of standard error
    };
    // Exit statuses: 1 for usage or an unreadable list, 2 for the database, 3 for the printer, 4
    // for bad data. Standard output stays empty in every failure.
    const Caso Casos[] = {
        {{"--quantidade", "2"}, 1, "etiquetas-lote: diga o que imprimir"},
        {{"--solicitacoes", "--porta-banco", "1"},
         2,
         "Não foi possível conectar ao banco de dados em 127.0.0.1, porta 1: "},
        {{"--codigos", "1,999,2", "--saida", Pasta.filePath("x.prn")}, 4, "produto 999 não encontrado"},
        {{"--codigos", "1", "--porta", Porta}, 3, "Impressora " + Porta + ": "},
        {{"--codigos", "1", "--porta", "XYZ"}, 3, "Impressora XYZ: Porta não definida"},
        {{"--lista", Pasta.filePath("nenhuma.csv")},
         1,
         "não foi possível ler a lista " + Pasta.filePath("nenhuma.csv")},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        const TExecucao r = Executar(c.Args);
        EXPECT_EQ(r.Saida, c.Saida);
        EXPECT_TRUE(TemLinha(r.Err, c.Inicio)) << r.Err.toStdString();
        EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
    }
}

TEST_F(Lote, UsageErrorsExitOneWithTheHelpsFirstLine) {
    const QString Primeira = PrimeiraLinhaAjuda();
    // No arguments, an option without its value, an unknown option and two sources at once are all
    // usage errors.
    for (const QStringList& Args :
         {QStringList{}, QStringList{"--codigos"}, QStringList{"--solicitacoes", "-x"},
          QStringList{"--lista", "a.csv", "--codigos", "1"}}) {
        SCOPED_TRACE(Args.join(' ').toStdString());
        const TExecucao r = Executar(Args);
        EXPECT_EQ(r.Saida, 1);
        const QStringList Linhas = r.Err.split('\n');
        ASSERT_GE(Linhas.size(), 2);
        EXPECT_TRUE(Linhas[0].startsWith("etiquetas-lote: ")) << Linhas[0].toStdString();
        // The second line of the error is the help's first line.
        EXPECT_EQ(Linhas[1], Primeira);
    }
    // Help goes to standard output with status 0, not to standard error.
    for (const char* Ajuda : {"--ajuda", "--help"}) {
        const TExecucao r = Executar({Ajuda});
        EXPECT_EQ(r.Saida, 0);
        EXPECT_EQ(r.Out.section('\n', 0, 0), Primeira);
    }
    const TExecucao r = Executar({"--version"});
    EXPECT_EQ(r.Saida, 0);
    EXPECT_TRUE(r.Out.startsWith("etiquetas-lote ")) << r.Out.toStdString();
}

TEST(ProgressoLote, ALongRunReportsEachThousandOrABarAndAShortOneNothing) {
    const auto Andamento = [](size_t Recebidas) {
        TVornAndamentoImpressao a;
        a.Total = 2500;
        a.Recebidas = Recebidas;
        return a;
    };
    {
        std::ostringstream Log;
        // Without the bar each thousand reached writes one line, for the last thousand reached in
        // that call: 0 and 999 write nothing, 1000 writes 1.000, and the jump to 2500 writes only
        // 2.000.
        TVornProgressoLote p(Log, 0, false);
        for (const size_t n : {0, 999, 1000, 2500})
            p.Andou(Andamento(n));
        EXPECT_EQ(Log.str(), "1.000 de 2.500 etiquetas\n2.000 de 2.500 etiquetas\n");
    }
    {
        std::ostringstream Curta;
        {
            // Built with 60000 and true, one call that ends the run writes nothing.
            TVornProgressoLote p(Curta, 60000, true);
            p.Andou(Andamento(2500));
        }
        EXPECT_EQ(Curta.str(), "");
    }
    std::ostringstream Terminal;
    {
        TVornProgressoLote p(Terminal, 0, true);
        p.Andou(Andamento(1250));
        p.Andou(Andamento(2500));
    }
    // The bar has 30 cells: 1,250 of 2,500 fills 15. Each report starts with a carriage return so
    // it rewrites the last one, and only the destructor adds the final newline.
    EXPECT_EQ(Terminal.str(), "\r[###############---------------] 1.250 de 2.500 etiquetas"
                              "\r[##############################] 2.500 de 2.500 etiquetas\n");
}
