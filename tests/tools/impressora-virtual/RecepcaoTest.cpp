// Where one job ends and the next begins, since a printer's wire has no job framing: a connection
// on TCP, a pause at a label boundary on the serial line.

#include "tools/impressora-virtual/VornRecepcao.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The jobs a receiver hands over, as its thread delivers them.
class TJobs {
public:
    // The callback runs on the receiver's own thread. The lock guards fJobs, which Esperar reads
    // from the test thread, and notify_all wakes any waiter so it can recheck the count.
    TVornRecepcao::TAoReceber Receber() {
        return [this](TVornTrabalhoRecebido t) {
            std::lock_guard<std::mutex> g(fMutex);
            fJobs.push_back(std::move(t));
            fMudou.notify_all();
        };
    }
    // The jobs once there are at least AQuantos (or whatever came within the time).
    std::vector<TVornTrabalhoRecebido> Esperar(size_t AQuantos, std::chrono::milliseconds ATempo = 5s) {
        // Returns as soon as the count is reached or the time runs out, giving a copy of the jobs
        // so far, possibly fewer than asked. Callers check the size themselves.
        std::unique_lock<std::mutex> g(fMutex);
        fMudou.wait_for(g, ATempo, [&] { return fJobs.size() >= AQuantos; });
        return fJobs;
    }

private:
    std::mutex fMutex;
    std::condition_variable fMudou;
    std::vector<TVornTrabalhoRecebido> fJobs;
};

int Conectar(const std::string& APortaTCP) {
    const int porta = std::stoi(APortaTCP.substr(APortaTCP.rfind(':') + 1));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

// The whole string must go out in one write call; a short write fails the test.
void Escrever(int fd, const std::string& s) {
    ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

// One complete label ending in CRLF, used as the unit for "one label" in the tests below.
const std::string kZpl = "^XA^FO50,50^A0N,40,40^FDARROZ^FS^XZ\r\n";

} // namespace

// TerminaEmEtiqueta is true when the bytes end outside any open label. Commands in lower case
// count the same as upper case, and bytes in no known language count as ended.
TEST(Recepcao, UmaEtiquetaAbertaNaoTerminaOTrabalho) {
    struct Caso {
        std::string Job;
        bool Termina;
    };
    const Caso casos[] = {
        {kZpl, true},
        {kZpl + "^XA^FO50,50^FDFEIJAO", false},
        {"^xa^fdarroz^fs^xz", true},
        {"\x02L\rD11\r121100000500020ARROZ\rE\r", true},
        {"\x02L\rD11\r121100000500020ARROZ\r", false},
        {"\x02L\rD11\r121100000500020ARROZ\rE", false}, // its last line not ended yet
        {"N\r\nA50,50,0,3,1,1,N,\"ARROZ\"\r\nP1\r\n", true},
        {"N\r\nA50,50,0,3,1,1,N,\"ARROZ\"\r\nP1\r\nN\r\n", true}, // the buffer cleared, as jobs end
        {"N\r\nA50,50,0,3,1,1,N,\"ARROZ\"\r\nP1\r\nN\r\nA50,50,0,3,1,1,N,\"FEIJAO\"\r\n", false},
        {"sem linguagem conhecida", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TerminaEmEtiqueta(c.Job), c.Termina) << c.Job;
}

// A 200 ms silence ends a job only at a label boundary. After 1500 ms the job is handed over even
// in mid-label, marked with an interruption text.
TEST(Recepcao, NaLinhaSerialUmaPausaTerminaOTrabalhoSoNoFimDeUmaEtiqueta) {
    TJobs jobs;
    TVornOpcoesRecepcao o;
    o.PortaTCP = 0;
    o.Serial = true;
    o.PausaSerial = 200ms;
    o.PausaMaxima = 1500ms;
    TVornRecepcao r(o, jobs.Receber());
    r.Iniciar();
    const int fd = ::open(r.PortaSerial().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << r.PortaSerial();

    // Two labels, a pause: one job.
    Escrever(fd, kZpl);
    // Both writes arrive within the 200 ms pause, so together they form a single job.
    Escrever(fd, kZpl);
    ASSERT_EQ(jobs.Esperar(1).size(), 1u);
    // A pause inside a label: the job goes on when the rest comes.
    Escrever(fd, "^XA^FO50,50^FDFEIJAO");
    // 500 ms exceeds the short pause, but the label is still open, so no job is handed over until
    // the rest arrives.
    std::this_thread::sleep_for(500ms);
    Escrever(fd, "^FS^XZ\r\n");
    // A label that never ends is shown after the longer wait, marked.
    std::this_thread::sleep_for(500ms);
    // This label is never closed. The 5 s wait covers the 1500 ms limit that delivers it as the
    // third job.
    Escrever(fd, "^XA^FO50,50^FDMACARRAO");
    const auto recebidos = jobs.Esperar(3, 5s);
    ::close(fd);

    ASSERT_EQ(recebidos.size(), 3u);
    EXPECT_EQ(recebidos[0].Bytes, kZpl + kZpl);
    EXPECT_EQ(recebidos[1].Bytes, "^XA^FO50,50^FDFEIJAO^FS^XZ\r\n");
    EXPECT_EQ(recebidos[1].Interrupcao, "");
    EXPECT_EQ(recebidos[2].Bytes, "^XA^FO50,50^FDMACARRAO");
    EXPECT_EQ(recebidos[2].Interrupcao, "trabalho incompleto: a linha parou no meio de uma etiqueta");
    EXPECT_EQ(recebidos[0].Origem, "serial " + r.PortaSerial());
}

// Over TCP, a connection's bytes become one job when it closes. The second connection closes
// first, so its job comes first even though it connected later.
TEST(Recepcao, CadaConexaoTcpEUmTrabalhoMesmoQuandoSeCruzam) {
    TJobs jobs;
    TVornOpcoesRecepcao o;
    o.PortaTCP = 0;
    TVornRecepcao r(o, jobs.Receber());
    r.Iniciar();
    ASSERT_EQ(r.PortaTCP().rfind("TCP:127.0.0.1:", 0), 0u) << r.PortaTCP();

    const int primeira = Conectar(r.PortaTCP());
    Escrever(primeira, "^XA^FDPRIMEIRA");
    const int segunda = Conectar(r.PortaTCP());
    Escrever(segunda, kZpl);
    ::close(segunda);
    // The wait happens before the first connection is finished, which proves that the earlier
    // connection's open label did not hold back the other job.
    ASSERT_EQ(jobs.Esperar(1).size(), 1u);
    Escrever(primeira, "^FS^XZ");
    ::close(primeira);
    // A connection that brings nothing is no job.
    ::close(Conectar(r.PortaTCP()));
    // The empty connection just before this one yields no job, so this one is the third.
    const int terceira = Conectar(r.PortaTCP());
    Escrever(terceira, kZpl);
    ::close(terceira);

    const auto recebidos = jobs.Esperar(3);
    ASSERT_EQ(recebidos.size(), 3u);
    EXPECT_EQ(recebidos[0].Bytes, kZpl);
    EXPECT_EQ(recebidos[1].Bytes, "^XA^FDPRIMEIRA^FS^XZ");
    EXPECT_EQ(recebidos[2].Bytes, kZpl);
    EXPECT_EQ(recebidos[0].Origem.rfind("TCP 127.0.0.1:", 0), 0u) << recebidos[0].Origem;
}

TEST(Recepcao, UmaPortaOcupadaEUmErroClaro) {
    TJobs jobs;
    TVornOpcoesRecepcao o;
    o.PortaTCP = 0;
    TVornRecepcao primeira(o, jobs.Receber());
    primeira.Iniciar();
    o.PortaTCP = static_cast<uint16_t>(std::stoi(primeira.PortaTCP().substr(14)));
    TVornRecepcao segunda(o, jobs.Receber());
    try {
        segunda.Iniciar();
        ADD_FAILURE() << "a second printer on the same port";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível abrir a porta TCP 127.0.0.1:" +
                                             std::to_string(o.PortaTCP) + ": Address already in use");
    }
}

// FecharApos = 10 hangs up the line after 10 bytes. The callback then gets the new device path,
// and the old descriptor's writes fail with EIO.
TEST(Recepcao, UmaLinhaSerialDesligadaDePropositoDaLugarAOutra) {
    TJobs jobs;
    std::mutex m;
    std::condition_variable mudou;
    std::string nova;
    TVornOpcoesRecepcao o;
    o.PortaTCP = 0;
    o.Serial = true;
    o.FecharApos = 10;
    o.PausaSerial = 100ms;
    TVornRecepcao r(o, jobs.Receber(), [&](const std::string& c) {
        std::lock_guard<std::mutex> g(m);
        nova = c;
        mudou.notify_all();
    });
    r.Iniciar();
    const std::string antiga = r.PortaSerial();
    const int fd = ::open(antiga.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    Escrever(fd, kZpl);
    {
        std::unique_lock<std::mutex> g(m);
        // Waits under the same mutex the callback locks, until the callback has set the new path.
        ASSERT_TRUE(mudou.wait_for(g, 5s, [&] { return !nova.empty(); }));
    }
    // The old line is hung up for the program that holds it.
    EXPECT_EQ(::write(fd, "x", 1), -1);
    EXPECT_EQ(errno, EIO);
    ::close(fd);
    EXPECT_NE(nova, antiga);
    EXPECT_EQ(r.PortaSerial(), nova);

    const int outra = ::open(nova.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(outra, 0) << nova;
    Escrever(outra, "^XA^XZ");
    const auto recebidos = jobs.Esperar(2);
    ::close(outra);
    ASSERT_EQ(recebidos.size(), 2u);
    // The first job holds only the 10 bytes taken before the hang-up, with the reason given in
    // Interrupcao.
    EXPECT_EQ(recebidos[0].Bytes, kZpl.substr(0, 10));
    EXPECT_EQ(recebidos[0].Interrupcao, "linha desligada após 10 bytes");
    EXPECT_EQ(recebidos[1].Bytes, "^XA^XZ");
}
