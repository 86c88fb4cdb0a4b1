// The serial transport on real pseudo-terminal pairs made by socat: jobs arrive whole, settings reach
// the open line, partial writes, a line that takes nothing, the reads, the line state, missing ports
// and the port search.

// termios2, to read back the speed and framing the transport set.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TransportSupport.h"
#include "device/VornDevice.h"

using namespace transporte_teste;
using ::testing::HasSubstr;

namespace {

// COM1 of the device is one end of a socat pair in a private folder; the test holds the other end.
class SerialPty : public ::testing::Test {
protected:
    SerialPty() : par_(dir_ / "ttyS0", dir_ / "outro") {
        dev_.Serial().SetPastaDispositivos(dir_.path().string());
        dev_.SetArqLOG(dir_ / "device.log");
        dev_.SetPorta("COM1");
    }
    std::string Log() const { return ReadFile(dir_ / "device.log"); }
    struct termios2 Termios() const {
        const int fd = ::open((dir_ / "ttyS0").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        struct termios2 t {};
        EXPECT_EQ(::ioctl(fd, TCGETS2, &t), 0);
        ::close(fd);
        return t;
    }

    TempDir dir_;
    TParPty par_;
    TVornDevice dev_;
};

} // namespace

TEST_F(SerialPty, JobArrivesWholeInOnePieceOrInPacedPieces) {
    const struct {
        size_t tamanho;
        int pedaco;
        size_t pedacos;
    } casos[] = {{1000, 0, 1}, {250, 100, 3}};
    for (const auto& c : casos) {
        TPontaRemota outra(dir_ / "outro");
        dev_.SetSendBytesCount(c.pedaco);
        dev_.SetSendBytesInterval(c.pedaco ? 5 : 0);
        const std::string log0 = Log();
        dev_.Ativar();
        const std::string job = JobDeTeste(c.tamanho);
        dev_.EnviaString(job);
        EXPECT_EQ(outra.Ler(job.size()), job) << c.tamanho;
        dev_.Desativar();
        const std::string log = Log().substr(log0.size());
        EXPECT_EQ(
            Ocorrencias(log, "  BytesToSend:" + std::to_string(c.pedaco ? c.pedaco : c.tamanho) + "\r\n"),
            c.pedacos);
        EXPECT_EQ(Ocorrencias(log, "  Sleep(5)\r\n"), c.pedaco ? c.pedacos : 0);
    }
}

TEST_F(SerialPty, SettingsReachTheOpenLineAtOnce) {
    dev_.SetParamsString("baud=19200 data=7 parity=even stop=2 softflow");
    dev_.Ativar();
    // A pseudo-terminal keeps speed, stop bits and flow control, but always has eight data bits and
    // no parity, so those two are not seen here.
    struct termios2 t = Termios();
    EXPECT_EQ(t.c_ospeed, 19200u);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_FALSE(t.c_lflag & ICANON); // raw: bytes pass unchanged

    // A speed that is no standard rate, one stop bit, hardware flow.
    dev_.SetBaud(250000);
    dev_.SetParity(pMark);
    dev_.SetStop(s1);
    dev_.SetHandShake(hsRTS_CTS);
    t = Termios();
    EXPECT_EQ(t.c_ospeed, 250000u);
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & IXON);
    EXPECT_THAT(Log(), HasSubstr("  Serial.RTS\r\n"));
}

TEST_F(SerialPty, PartialWritesAreContinuedFromTheFirstUnsentByte) {
    // Far more than the line buffers hold: the writes come back short while the far end reads slowly.
    const std::string job = JobDeTeste(512 * 1024);
    dev_.Ativar();
    std::string recebido;
    std::thread leitor([&] {
        TPontaRemota outra(dir_ / "outro");
        while (recebido.size() < job.size()) {
            const std::string parte = outra.Ler(std::min<size_t>(16384, job.size() - recebido.size()));
            if (parte.empty()) break;
            recebido += parte;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_NO_THROW(dev_.EnviaString(job));
    leitor.join();
    EXPECT_TRUE(recebido == job) << "received " << recebido.size() << " of " << job.size() << " bytes";
    // One piece, several writes.
    EXPECT_GT(Ocorrencias(Log(), "  BytesToSend:" + std::to_string(job.size()) + "\r\n"), 1u);
}

TEST_F(SerialPty, TenWritesInARowThatWriteNothingFailTheSendAndKeepTheDeviceActive) {
    dev_.SetTimeOutMilissegundos(20);
    dev_.Ativar();
    // Nobody reads the far end: once the buffers are full the line takes nothing.
    ExpectRuntimeError([&] { dev_.EnviaString(JobDeTeste(4 * 1024 * 1024)); },
                       "Erro ao enviar dados para a porta: COM1");
    EXPECT_TRUE(dev_.Ativo());
    EXPECT_THAT(Log(), HasSubstr("  FailCount:10\r\n"));
    EXPECT_THAT(Log(), HasSubstr(" std::runtime_error: Erro ao enviar dados para a porta: COM1\r\n"));
}

TEST_F(SerialPty, ALineThatHangsUpBeforeTheJobHasGoneIsAnError) {
    // The far end takes 100 bytes of a 167-byte label and goes away (a cable pulled out): the line's
    // buffers had taken the whole label, yet the printer did not.
    TPontaRemota outra(dir_ / "outro");
    dev_.Ativar();
    std::thread impressora([&] {
        outra.Ler(100);
        par_.Desligar();
    });
    const auto inicio = std::chrono::steady_clock::now();
    try {
        dev_.EnviaString(JobDeTeste(167));
        ADD_FAILURE() << "reported sent";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(
            e.what(),
            ::testing::MatchesRegex(
                "Porta COM1 desligada durante o envio \\(a impressora recebeu [0-9]+ de 167 bytes\\)"));
    }
    impressora.join();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
    EXPECT_TRUE(dev_.Ativo());
}

TEST_F(SerialPty, ReadsByCountTerminatorAndPacketKeepWhatArrivedAfterATimeOut) {
    TPontaRemota outra(dir_ / "outro");
    dev_.Ativar();
    outra.Escrever("ABCDEF\rXY");
    EXPECT_EQ(dev_.LeString(2000, 3, ""), "ABC");
    EXPECT_EQ(dev_.LeString(2000, 0, "\r"), "DEF");
    EXPECT_EQ(dev_.LeString(2000, 0, ""), "XY");

    const std::string tempo = "Tempo esgotado aguardando dados da porta COM1";
    ExpectRuntimeError([&] { dev_.LeByte(50); }, tempo);
    outra.Escrever("12");
    ExpectRuntimeError([&] { dev_.LeString(200, 3, ""); }, tempo);
    EXPECT_EQ(dev_.BytesParaLer(), 2); // the two bytes wait for the next read
    outra.Escrever("3OK\r\n");
    EXPECT_EQ(dev_.LeString(2000, 3, ""), "123");
    EXPECT_EQ(dev_.LeString(2000, 0, "\r\n"), "OK");
    outra.Escrever("Z");
    EXPECT_EQ(dev_.LeByte(2000), 'Z');

    outra.Escrever("lixo");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(dev_.BytesParaLer(), 0);
    dev_.Limpar();
    EXPECT_EQ(dev_.BytesParaLer(), 0);
    dev_.EnviaByte(0x1B);
    EXPECT_EQ(outra.Ler(1), "\x1B");
}

TEST_F(SerialPty, EmLinhaFollowsTheHandshake) {
    EXPECT_FALSE(dev_.Serial().EmLinha(50)); // closed
    dev_.Ativar();
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_TRUE(dev_.EmLinha(5)); // no handshake: at once
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
    // A pseudo-terminal has no modem lines: CTS or DSR never comes up.
    dev_.SetHandShake(hsRTS_CTS);
    EXPECT_FALSE(dev_.Serial().EmLinha(50));
    dev_.SetHandShake(hsDTR_DSR);
    EXPECT_FALSE(dev_.Serial().EmLinha(50));
    dev_.Desativar();
    dev_.SetHandShake(hsNenhum);
    EXPECT_FALSE(dev_.Serial().EmLinha(50));
}

TEST_F(SerialPty, PortsThatCannotBeOpenedFailActivationAndLeaveTheDeviceInactive) {
    WriteFile(dir_ / "saida.txt", "");
    TVornDevice dono; // holds COM1 while another device tries it
    dono.Serial().SetPastaDispositivos(dir_.path().string());
    dono.SetPorta("COM1");
    dono.Ativar();
    const struct {
        std::string porta;
        std::string erro;
    } casos[] = {
        {"COM7", "Porta COM7 não encontrada"},
        {"COM65", "Porta COM65 não encontrada"},
        {"/dev/ttyNaoExiste9", "Porta /dev/ttyNaoExiste9 não encontrada"},
        {"COM1", "Porta COM1 em uso por outro programa"},
        {dir_ / "saida.txt", "Porta " + (dir_ / "saida.txt") + " não é uma porta serial"},
    };
    for (const auto& c : casos) {
        TVornDevice dev;
        dev.Serial().SetPastaDispositivos(dir_.path().string());
        dev.SetPorta(c.porta);
        dev.SetDeviceType(dtSerial); // a file may be declared a serial port
        ExpectRuntimeError([&] { dev.Ativar(); }, c.erro);
        EXPECT_FALSE(dev.Ativo()) << c.porta;
        EXPECT_FALSE(dev.Serial().Aberta()) << c.porta;
    }
    ExpectRuntimeError([&] { dev_.EnviaString("X"); }, "Porta serial não está aberta");
}

TEST(VornDeviceSerialSearch, ListsOnlyPortsThatExistAreSerialAndAreFree) {
    TempDir dir;
    TParPty par1(dir / "ttyS0", dir / "ttyUSB0");
    TParPty par2(dir / "ttyS2", dir / "outro");
    WriteFile(dir / "ttyS4", "not a terminal");
    TVornDevice dono; // COM3 is held by another program
    dono.Serial().SetPastaDispositivos(dir.path().string());
    dono.SetPorta("COM3");
    dono.Ativar();

    TVornDevice dev;
    dev.Serial().SetPastaDispositivos(dir.path().string());
    TVornStringList lista;
    lista.Add("anterior");
    dev.AcharPortasSeriais(lista, 64);
    EXPECT_EQ(lista.Text(), "anterior\r\nCOM1\r\nCOM33\r\n");
    EXPECT_TRUE(dono.Ativo()); // the search leaves the other port alone
    lista.Clear();
    dev.AcharPortasSeriais(lista, 32);
    EXPECT_EQ(lista.Text(), "COM1\r\n");
}
