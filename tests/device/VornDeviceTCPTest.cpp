// TCP transport against real loopback listeners on ports the kernel picks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "device/VornDevice.h"
#include "device/VornDeviceText.h"
#include "tests/support/Arquivos.h"
#include "tests/support/Escuta.h"
#include "tests/support/Jobs.h"

using ::testing::HasSubstr;

namespace {

// A printer stand-in: accepts one connection, optionally answers the first request, then reads everything
// until the peer closes (or, with `fecharApos`, closes after that many bytes; with `semLer`, never reads).
class Ouvinte {
public:
    // An empty resposta means no answer is sent, fecharApos -1 sets no byte limit, and buffer is
    // passed on to Escutar.
    struct Opcoes {
        std::string resposta;
        int fecharApos = -1;
        bool semLer = false;
        int buffer = 0;
    };
    Ouvinte() : Ouvinte(Opcoes{}) {}
    explicit Ouvinte(Opcoes o) : opcoes_(std::move(o)) {
        // The socket is made before the thread starts, so Porta and Texto are valid as soon as the
        // constructor returns.
        fd_ = Escutar(4, porta_, opcoes_.buffer);
        thread_ = std::thread([this] { Atender(); });
    }
    ~Ouvinte() {
        // Setting the flag first lets every Aguardar loop end within one 20 ms poll, so the join
        // cannot wait for ever on a peer that never connects.
        parar_ = true;
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    int Porta() const { return porta_; }
    std::string Texto() const { return "TCP:127.0.0.1:" + std::to_string(porta_); }
    // Everything received, once the connection has ended.
    std::string Recebido() {
        // Joining first means recebido_ is read only after Atender has stopped writing to it.
        if (thread_.joinable()) thread_.join();
        return recebido_;
    }

private:
    bool Aguardar(int fd) {
        while (!parar_) {
            pollfd p{fd, POLLIN, 0};
            // Polls in 20 ms slices so that parar_ is checked between them. Returns false only
            // once parar_ is set.
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Atender() {
        // A stop before any connection arrives ends the thread with nothing received.
        if (!Aguardar(fd_)) return;
        const int c = accept(fd_, nullptr, nullptr);
        if (!opcoes_.resposta.empty()) {
            // Answers a request, as a printer answers a status query.
            char buf[256];
            // The request is read only if it arrives before a stop. Its bytes are recorded in
            // recebido_ ahead of whatever follows.
            const ssize_t n = Aguardar(c) ? recv(c, buf, sizeof buf, 0) : 0;
            if (n > 0) recebido_.append(buf, static_cast<size_t>(n));
            // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE in the test
            // process.
            send(c, opcoes_.resposta.data(), opcoes_.resposta.size(), MSG_NOSIGNAL);
        }
        if (opcoes_.semLer) {
            // Holds the connection open without reading, so the sender's data backs up in the
            // socket buffers.
            while (!parar_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            char buf[65536];
            while (Aguardar(c)) {
                size_t quer = sizeof buf;
                if (opcoes_.fecharApos >= 0)
                    quer = std::min(quer, static_cast<size_t>(opcoes_.fecharApos) - recebido_.size());
                if (quer == 0) break;
                const ssize_t n = recv(c, buf, quer, 0);
                // Zero means the peer closed, and a negative value means an error; either ends the
                // reading.
                if (n <= 0) break;
                recebido_.append(buf, static_cast<size_t>(n));
            }
        }
        // Closing here is how the fecharApos limit drops the connection mid-job.
        close(c);
    }

    Opcoes opcoes_;
    int fd_ = -1;
    int porta_ = 0;
    // Written by the destructor's thread and read by Atender's thread, hence atomic.
    std::atomic<bool> parar_{false};
    std::string recebido_;
    std::thread thread_;
};

class VornDeviceTCPTest : public ::testing::Test {
protected:
    void SetUp() override { dev.SetArqLOG(dir / "device.log"); }
    std::string Log() { return ReadFile(dir / "device.log"); }
    // Activation that must fail; returns the message.
    std::string FalhaAtivar() {
        try {
            dev.Ativar();
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(dev.Ativo());
            return e.what();
        }
        // When activation succeeds, the empty return string also makes the caller's HasSubstr
        // check fail.
        ADD_FAILURE() << "activated " << dev.Porta();
        return {};
    }
    TempDir dir;
    TVornDevice dev;
};

} // namespace

TEST_F(VornDeviceTCPTest, SendsTheJobByteForByte) {
    Ouvinte ouvinte;
    dev.SetPorta(ouvinte.Texto());
    dev.Ativar();
    EXPECT_EQ(dev.TCP().IP(), "127.0.0.1");
    EXPECT_EQ(dev.TCP().PortaTCP(), std::to_string(ouvinte.Porta()));
    const std::string job = JobDeTeste(5000);
    dev.EnviaString(job);
    dev.EnviaByte(0x1B);
    // Desativar closes the connection, which lets the listener's read loop end before Recebido
    // joins it.
    dev.Desativar();
    EXPECT_EQ(ouvinte.Recebido(), job + "\x1b");
    // The log line shows the resolved address and port of the connection.
    EXPECT_THAT(Log(), HasSubstr("  IP:127.0.0.1, Porta:" + std::to_string(ouvinte.Porta()) + ")\r\n"));
}

TEST_F(VornDeviceTCPTest, PortIs9100WhenLeftOutAndCutToFiveCharacters) {
    const struct {
        const char* porta;
        const char* ip;
        const char* tcp;
    } casos[] = {
        {"TCP:127.0.0.1", "127.0.0.1", "9100"},
        {"TCP:127.0.0.1:", "127.0.0.1", "9100"},
        {"tcp:127.0.0.1:6101", "127.0.0.1", "6101"},
        {"TCP:127.0.0.1:1234567", "127.0.0.1", "12345"},
    };
    for (const auto& c : casos) {
        TVornDevice d;
        d.SetPorta(c.porta);
        try {
            // Errors from activation are ignored, since only the parsed address and port are
            // checked.
            d.Ativar(); // nothing listens there, or something does: either way the parts are known
            d.Desativar();
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(d.TCP().IP(), c.ip) << c.porta;
        EXPECT_EQ(d.TCP().PortaTCP(), c.tcp) << c.porta;
    }
    // The cut port really is the one connected to.
    Ouvinte ouvinte;
    // When the kernel's port has five digits, appending "99" is cut off again. For example, 41234
    // + "99" gives "4123499", which becomes "41234".
    dev.SetPorta(ouvinte.Texto() + "99");
    dev.Ativar();
    dev.EnviaString("ok");
    dev.Desativar();
    EXPECT_EQ(ouvinte.Recebido(), "ok");
}

TEST_F(VornDeviceTCPTest, PacedSendGoesOutInPiecesWithPauses) {
    Ouvinte ouvinte;
    dev.SetPorta(ouvinte.Texto());
    dev.SetSendBytesCount(512);
    dev.SetSendBytesInterval(50);
    dev.Ativar();
    const std::string job = JobDeTeste(1200);
    const auto inicio = std::chrono::steady_clock::now();
    dev.EnviaString(job);
    // 1200 bytes in 512-byte pieces make three pieces (512, 512, 176). Each is followed by a 50 ms
    // pause, so the send takes at least 150 ms. The log repeats the 512 setting for every piece,
    // including the short one.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(150));
    dev.Desativar();
    EXPECT_EQ(ouvinte.Recebido(), job);
    const std::string log = Log();
    EXPECT_EQ(Ocorrencias(log, "  BytesToSend:512\r\n"), 3u);
    EXPECT_EQ(Ocorrencias(log, "  Sleep(50)\r\n"), 3u);
}

TEST_F(VornDeviceTCPTest, BandwidthCapSlowsTheSendAndBelongsToTheTransport) {
    Ouvinte ouvinte;
    dev.SetPorta(ouvinte.Texto());
    dev.SetMaxBandwidth(20000);
    EXPECT_EQ(dev.MaxBandwidth(), 20000);
    // The cap is kept in the transport's parameter text, so it appears in ParamsString.
    EXPECT_EQ(dev.ParamsString(), "MAXBANDWIDTH=20000");
    dev.Ativar();
    const auto inicio = std::chrono::steady_clock::now();
    dev.EnviaString(JobDeTeste(4000));
    // The 180 ms floor sits just under 4000/20000 of a second.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(180));
    dev.Desativar();
    EXPECT_EQ(ouvinte.Recebido(), JobDeTeste(4000));
    dev.SetPorta("NULL");
    // A new port replaces the transport, so the cap does not carry over.
    EXPECT_EQ(dev.MaxBandwidth(), 0); // the null transport keeps no cap
}

TEST_F(VornDeviceTCPTest, ReadsByCountTerminatorAndPacket) {
    // Designated initializers must follow declaration order. The listener first records "~HS",
    // then answers with ten bytes.
    Ouvinte ouvinte({.resposta = "ABCDEF\rXYZ", .fecharApos = -1, .semLer = false, .buffer = 0});
    dev.SetPorta(ouvinte.Texto());
    dev.Ativar();
    dev.EnviaString("~HS");
    EXPECT_EQ(dev.LeString(2000, 3, ""), "ABC");
    EXPECT_EQ(dev.LeString(2000, 0, "\r"), "DEF");
    EXPECT_EQ(dev.LeString(2000, 0, ""), "XYZ");
    EXPECT_EQ(dev.BytesParaLer(), 0);
    // A read timeout throws but does not deactivate the device.
    EXPECT_THAT([&] { dev.LeString(100, 1, ""); }, ::testing::ThrowsMessage<std::runtime_error>(HasSubstr(
                                                       "Tempo esgotado aguardando dados de 127.0.0.1:")));
    EXPECT_TRUE(dev.Ativo());
}

TEST_F(VornDeviceTCPTest, RefusedConnectionFailsActivation) {
    int porta = 0;
    // The number of a port that was just closed, so the connect is refused.
    close(Escutar(1, porta)); // a port nobody listens on any more
    dev.SetPorta("TCP:127.0.0.1:" + std::to_string(porta));
    EXPECT_THAT(FalhaAtivar(), HasSubstr("Não foi possível conectar a 127.0.0.1:" + std::to_string(porta)));
    EXPECT_THAT(Log(), HasSubstr("std::runtime_error: Não foi possível conectar"));
}

TEST_F(VornDeviceTCPTest, UnresolvableNameFailsActivation) {
    dev.SetPorta("TCP:nome invalido:9100");
    EXPECT_THAT(FalhaAtivar(), HasSubstr("Não foi possível localizar nome invalido:9100"));
}

TEST_F(VornDeviceTCPTest, ConnectionThatIsNeverAcceptedTimesOut) {
    // A listener whose queue is full and which never accepts: the handshake gets no answer.
    int porta = 0;
    const int fd = Escutar(0, porta);
    std::vector<int> enchimento;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so the test's own filler connects return at once even when the queue is
        // full.
        const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(porta));
        connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        enchimento.push_back(c);
    }
    // Gives the filler handshakes time to settle before the device tries to connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dev.SetPorta("TCP:127.0.0.1:" + std::to_string(porta));
    dev.SetTimeOutMilissegundos(300);
    EXPECT_THAT(FalhaAtivar(), HasSubstr("Tempo esgotado conectando a 127.0.0.1:" + std::to_string(porta)));
    for (int c : enchimento)
        close(c);
    close(fd);
}

TEST_F(VornDeviceTCPTest, PeerClosingMidJobIsAnErrorAndTheDeviceStaysActive) {
    Ouvinte ouvinte({.resposta = "", .fecharApos = 10, .semLer = false, .buffer = 0});
    dev.SetPorta(ouvinte.Texto());
    // Small paced pieces keep the job going long after the 10-byte close, so the send hits the
    // closed connection.
    dev.SetSendBytesCount(1024);
    dev.SetSendBytesInterval(10);
    dev.Ativar();
    EXPECT_THAT([&] { dev.EnviaString(JobDeTeste(200000)); },
                ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("Conexão encerrada por 127.0.0.1:")));
    EXPECT_TRUE(dev.Ativo());
    // The listener took exactly the first 10 bytes, so JobDeTeste(10) must be the prefix of the
    // longer job.
    EXPECT_EQ(ouvinte.Recebido(), JobDeTeste(10));
}

TEST_F(VornDeviceTCPTest, PeerThatTakesNothingTimesTheSendOut) {
    Ouvinte ouvinte({.resposta = "", .fecharApos = -1, .semLer = true, .buffer = 0});
    dev.SetPorta(ouvinte.Texto());
    dev.SetTimeOutMilissegundos(300);
    dev.Ativar();
    // 64 MiB is far more than the socket buffers can hold, so the writes stall and reach the 300
    // ms timeout.
    EXPECT_THAT([&] { dev.EnviaString(std::string(64 << 20, 'x')); },
                ::testing::ThrowsMessage<std::runtime_error>(
                    HasSubstr("Tempo esgotado enviando dados para 127.0.0.1:")));
    EXPECT_TRUE(dev.Ativo());
}

TEST_F(VornDeviceTCPTest, SendWithoutActivationFails) {
    dev.SetPorta("TCP:127.0.0.1:9");
    // Sending without Ativar throws even though a port is set.
    EXPECT_THAT([&] { dev.EnviaString("x"); },
                ::testing::ThrowsMessage<std::runtime_error>(HasSubstr("Conexão TCP não está aberta")));
}

TEST_F(VornDeviceTCPTest, AJobThePrinterDidNotTakeIsAnErrorThatSaysHowMuchItTook) {
    // Jobs small enough for the machine's own buffers: the kernel queues them at once, and only the
    // peer's acknowledgement tells whether the printer took them.
    const struct {
        Ouvinte::Opcoes printer;
        size_t tamanho;
        const char* erro;
    } casos[] = {
        // Paused, out of paper: it stops reading and its receive window closes.
        {{.resposta = "", .fecharApos = -1, .semLer = true, .buffer = 4096},
         16 * 1024,
         "Tempo esgotado enviando dados para "},
        {{.resposta = "", .fecharApos = -1, .semLer = true, .buffer = 4096},
         1640 * 1024,
         "Tempo esgotado enviando dados para "},
        // It drops the connection after 100 bytes of a 167-byte label.
        {{.resposta = "", .fecharApos = 100, .semLer = false, .buffer = 0}, 167, "Conexão encerrada por "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tamanho);
        Ouvinte ouvinte(c.printer);
        TVornDevice d;
        d.SetPorta(ouvinte.Texto());
        d.SetTimeOutMilissegundos(300);
        d.Ativar();
        const auto inicio = std::chrono::steady_clock::now();
        try {
            d.EnviaString(JobDeTeste(c.tamanho));
            ADD_FAILURE() << "reported sent";
        } catch (const std::runtime_error& e) {
            const std::string msg = e.what();
            EXPECT_THAT(msg, ::testing::StartsWith(c.erro + ouvinte.Texto().substr(4)));
            // The sent size goes through Milhares so that it matches the message's number format.
            // The received count may also carry dots.
            EXPECT_THAT(msg, ::testing::MatchesRegex(".*\\(a impressora recebeu [0-9.]+ de " +
                                                     vorn_device::Milhares(c.tamanho) + " bytes\\)"));
        }
        // Each case must fail within 5 seconds, well beyond the 300 ms timeout.
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
        EXPECT_TRUE(d.Ativo());
    }
}
