// Parallel-port and file transport on real files, pipes and a missing device, in a temporary folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/VornDevice.h"
#include "tests/support/Arquivos.h"
#include "tests/support/Jobs.h"

using ::testing::HasSubstr;

namespace {

// Counts the opens and closes of one file, as the kernel reports them.
class Vigia {
public:
    explicit Vigia(const std::string& arquivo) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd_, arquivo.c_str(), IN_OPEN | IN_CLOSE_WRITE);
    }
    ~Vigia() { close(fd_); }
    // Returns "O" for each open and "C" for each close after writing, in order.
    std::string Eventos() {
        std::string r;
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = read(fd_, buf, sizeof buf)) > 0)
            for (char* p = buf; p < buf + n;) {
                auto* ev = reinterpret_cast<inotify_event*>(p);
                if (ev->mask & IN_OPEN) r += 'O';
                if (ev->mask & IN_CLOSE_WRITE) r += 'C';
                p += sizeof(inotify_event) + ev->len;
            }
        return r;
    }

private:
    int fd_;
};

class VornDeviceLPTTest : public ::testing::Test {
protected:
    void SetUp() override { dev.SetArqLOG(dir / "device.log"); }
    std::string Log() { return ReadFile(dir / "device.log"); }
    TempDir dir;
    TVornDevice dev;
};

} // namespace

TEST_F(VornDeviceLPTTest, FilePortIsEmptiedAtActivationAndAppendedByEverySend) {
    const std::string arq = dir / "saida.txt";
    WriteFile(arq, "conteudo antigo");
    dev.SetPorta(arq);
    ASSERT_EQ(dev.DeviceType(), dtFile);
    dev.Ativar();
    EXPECT_TRUE(std::filesystem::exists(arq));
    EXPECT_EQ(ReadFile(arq), "");
    dev.EnviaString("A");
    dev.EnviaString("B");
    EXPECT_EQ(ReadFile(arq), "AB");
    dev.Desativar();

    dev.Ativar(); // a new activation empties it again
    EXPECT_EQ(ReadFile(arq), "");
}

TEST_F(VornDeviceLPTTest, StreamModeBehavesTheSame) {
    const std::string arq = dir / "saida.txt";
    WriteFile(arq, "velho");
    dev.LPT().SetUsarStream(true);
    dev.SetPorta(arq);
    dev.Ativar();
    dev.EnviaString(std::string("\x02L\r\n\0E", 6));
    dev.EnviaString("B");
    EXPECT_EQ(ReadFile(arq), std::string("\x02L\r\n\0EB", 7));
}

TEST_F(VornDeviceLPTTest, FilePrefixIsRemovedInAnyCase) {
    for (const char* prefixo : {"FILE:", "file:", "File:"}) {
        const std::string arq = dir / (std::string("etq-") + prefixo[1] + ".prn");
        EXPECT_EQ(TVornDeviceLPT::ObterNomeArquivo(prefixo + arq), arq);
        TVornDevice d;
        d.SetPorta(prefixo + arq);
        d.Ativar();
        d.EnviaString("^XA^XZ");
        EXPECT_EQ(ReadFile(arq), "^XA^XZ") << prefixo;
    }
    EXPECT_EQ(TVornDeviceLPT::ObterNomeArquivo("LPT1"), "/dev/lp0");
    EXPECT_EQ(TVornDeviceLPT::ObterNomeArquivo("LPT3:"), "/dev/lp2");
    EXPECT_EQ(TVornDeviceLPT::ObterNomeArquivo("/dev/usb/lp0"), "/dev/usb/lp0");
}

TEST_F(VornDeviceLPTTest, PiecesOfSendBytesCountBetweenOneOpenAndOneClose) {
    const std::string arq = dir / "saida.txt";
    dev.SetPorta(arq);
    dev.SetSendBytesCount(100);
    dev.Ativar();
    Vigia vigia(arq);
    std::string job;
    for (int i = 0; i < 250; ++i)
        job += static_cast<char>(i);
    dev.EnviaString(job);
    EXPECT_EQ(vigia.Eventos(), "OC");
    EXPECT_EQ(ReadFile(arq), job);
    EXPECT_EQ(Ocorrencias(Log(), "  BytesToSend:100\r\n"), 3u);
}

TEST_F(VornDeviceLPTTest, PausesAfterEveryPiece) {
    const std::string arq = dir / "saida.txt";
    dev.SetPorta(arq);
    dev.SetSendBytesCount(100);
    dev.SetSendBytesInterval(40);
    dev.Ativar();
    const auto inicio = std::chrono::steady_clock::now();
    dev.EnviaString(std::string(250, 'x'));
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(120));
    EXPECT_EQ(Ocorrencias(Log(), "  Sleep(40)\r\n"), 3u);
}

TEST_F(VornDeviceLPTTest, ThreadedSendOpensAndClosesEvery256BytePiece) {
    const std::string arq = dir / "saida.txt";
    dev.LPT().SetUsarThread(true);
    dev.SetPorta(arq);
    dev.Ativar();
    Vigia vigia(arq);
    std::string job;
    for (int i = 0; i < 600; ++i)
        job += static_cast<char>('A' + i % 26);
    dev.EnviaString(job);
    EXPECT_EQ(vigia.Eventos(), "OCOCOC");
    EXPECT_EQ(ReadFile(arq), job);
    const std::string log = Log();
    EXPECT_THAT(log, HasSubstr("  TVornDeviceLPT.EnviaString  - UsarThread\r\n"));
    const size_t a = log.find("  BytesToSend:256\r\n");
    const size_t b = log.find("  BytesToSend:256\r\n", a + 1);
    EXPECT_NE(b, std::string::npos);
    EXPECT_NE(log.find("  BytesToSend:88\r\n", b), std::string::npos);
}

TEST_F(VornDeviceLPTTest, ThreadedSendThatStallsFailsAndTheThreadIsGone) {
    // A pipe whose reader never reads: once its buffer is full the writes make no progress.
    const std::string fifo = dir / "fila";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int leitor = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leitor, 0);
    const std::string porta = "FILE:" + fifo;
    {
        TVornDevice d;
        d.LPT().SetUsarThread(true);
        int mensagens = 0;
        d.SetOnProcessMessages([&] { ++mensagens; }); // the host's events go on while the caller waits
        d.SetPorta(porta);
        d.Ativar();
        EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo); // not removed
        try {
            d.EnviaString(std::string(1 << 20, 'x'));
            ADD_FAILURE() << "a stalled send was reported sent";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Erro gravando em: " + porta + " ");
        }
        EXPECT_TRUE(d.Ativo()); // a failed send leaves the device active
        EXPECT_GE(mensagens, 1);
    } // the device goes away: no sending thread may still be writing
    close(leitor);
}

TEST_F(VornDeviceLPTTest, PlainSendThatStallsFailsAfterTheDeviceTimeOut) {
    // The same pipe nobody reads, without the sending thread: the caller must get an error, not wait
    // for ever on a port that takes no more bytes.
    const std::string fifo = dir / "fila";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int leitor = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leitor, 0);
    dev.SetTimeOutMilissegundos(200);
    dev.SetPorta("FILE:" + fifo);
    dev.Ativar();
    const auto inicio = std::chrono::steady_clock::now();
    try {
        dev.EnviaString(std::string(1 << 20, 'x'));
        ADD_FAILURE() << "a stalled send was reported sent";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ETIMEDOUT);
        EXPECT_THAT(e.what(), HasSubstr("Erro gravando em " + fifo));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    EXPECT_TRUE(dev.Ativo());
    close(leitor);
}

TEST_F(VornDeviceLPTTest, ThreadedSendReportsAPortThatNoLongerOpens) {
    // A pipe whose reader went away after activation: the sending thread cannot open it, and the
    // caller gets that error rather than a job reported sent.
    const std::string fifo = dir / "fila";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int leitor = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    dev.LPT().SetUsarThread(true);
    dev.SetPorta("FILE:" + fifo);
    dev.Ativar();
    close(leitor);
    EXPECT_THROW(dev.EnviaString("ABC"), std::system_error);
    EXPECT_TRUE(dev.Ativo());
}

TEST_F(VornDeviceLPTTest, MissingDeviceFailsActivationWithTheUnderlyingError) {
    dev.SetPorta("LPT9");
    try {
        dev.Ativar();
        ADD_FAILURE() << "activated";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("std::system_error: Erro abrindo /dev/lp8: "));
    }
    EXPECT_FALSE(dev.Ativo());
    EXPECT_FALSE(std::filesystem::exists("/dev/lp8")); // never created

    dev.LPT().SetUsarStream(true);
    try {
        dev.Ativar();
        ADD_FAILURE() << "activated";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Porta LPT9 não acessível");
    }
    EXPECT_FALSE(dev.Ativo());
}

TEST_F(VornDeviceLPTTest, FilePortInAMissingFolderFailsActivation) {
    dev.SetPorta(dir / "nao-existe/saida.txt");
    EXPECT_THROW(dev.Ativar(), std::runtime_error);
    EXPECT_FALSE(dev.Ativo());
    dev.LPT().SetUsarStream(true);
    try {
        dev.Ativar();
        ADD_FAILURE() << "activated";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("Erro abrindo " + dir / "nao-existe/saida.txt"));
    }
}

TEST(VornThreadEnviaLPT, FailedWriteOnAFullDeviceNodeIsAnError) {
    // /dev/full refuses every write: a plain send must fail, not report the job sent.
    TVornDevice dev;
    dev.SetPorta("FILE:/dev/full");
    dev.Ativar();
    EXPECT_THROW(dev.EnviaString("ABC"), std::system_error);
    EXPECT_TRUE(dev.Ativo());
    dev.LPT().SetUsarThread(true);
    EXPECT_THROW(dev.EnviaString("ABC"), std::system_error);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}
