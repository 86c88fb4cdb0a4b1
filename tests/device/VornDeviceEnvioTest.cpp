// The one send loop of the device layer: a job in parts is still one job for the transport, a cancel
// stops it at a label end so that the printer gets whole labels only, and the progress counts the
// labels written and taken. Against real lines: a socat pseudo-terminal pair and a loopback TCP
// listener, each read slowly by the test, and a file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "TransportSupport.h"
#include "device/VornDevice.h"
#include "tests/support/Escuta.h"

using namespace transporte_teste;

namespace {

// A run of labels as a printer language would have them, of slightly different lengths, and the
// offsets where each one ends.
struct TJobEtiquetas {
    std::string bytes;
    std::vector<size_t> fins;
};

TJobEtiquetas Etiquetas(size_t n) {
    TJobEtiquetas j;
    for (size_t i = 0; i < n; ++i) {
        char linha[64];
        std::snprintf(linha, sizeof linha, "^XA^FO20,20^A0N,40,30^FDETIQUETA %06zu^FS", i);
        j.bytes += linha + std::string(100 + i % 37, 'x') + "^PQ1^XZ\r\n";
        j.fins.push_back(j.bytes.size());
    }
    return j;
}

// A printer that reads slowly, `bloco` bytes every `pausa`; what it received is complete once nothing
// has come for half a second.
class TImpressoraLenta {
public:
    virtual ~TImpressoraLenta() = default;
    virtual std::string Porta() const = 0;
    virtual void Preparar(TVornDevice&) {}
    std::string Recebido() {
        if (fLeitor.joinable()) fLeitor.join();
        return fRecebido;
    }

protected:
    static constexpr size_t kBloco = 4096;
    static constexpr auto kPausa = std::chrono::milliseconds(10);
    std::string fRecebido;
    std::thread fLeitor;
};

class TLinhaSerialLenta : public TImpressoraLenta {
public:
    TLinhaSerialLenta() : fPar(fDir / "ttyS0", fDir / "impressora") {
        fLeitor = std::thread([this] {
            TPontaRemota ponta(fDir / "impressora");
            for (std::string parte; !(parte = ponta.Ler(kBloco, 500)).empty();) {
                fRecebido += parte;
                std::this_thread::sleep_for(kPausa);
            }
        });
    }
    ~TLinhaSerialLenta() override { Recebido(); }
    std::string Porta() const override { return "COM1"; }
    void Preparar(TVornDevice& dev) override { dev.Serial().SetPastaDispositivos(fDir.path().string()); }

private:
    TempDir fDir;
    TParPty fPar;
};

class TConexaoTCPLenta : public TImpressoraLenta {
public:
    TConexaoTCPLenta() {
        fEscuta = Escutar(1, fPorta, 4096); // a small receive window: the sender waits for the reader
        fLeitor = std::thread([this] {
            pollfd p{fEscuta, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) return;
            const int c = accept(fEscuta, nullptr, nullptr);
            for (std::string parte; !(parte = LerDescritor(c, kBloco, 500)).empty();) {
                fRecebido += parte;
                std::this_thread::sleep_for(kPausa);
            }
            close(c);
        });
    }
    ~TConexaoTCPLenta() override {
        Recebido();
        close(fEscuta);
    }
    std::string Porta() const override { return "TCP:127.0.0.1:" + std::to_string(fPorta); }

private:
    int fEscuta = -1;
    int fPorta = 0;
};

} // namespace

TEST(VornDeviceEnvio, ACancelStopsTheJobAtTheNextLabelEndAndThePrinterGetsWholeLabelsOnly) {
    const TJobEtiquetas job = Etiquetas(3000); // far more than the lines' buffers hold
    const size_t maiorEtiqueta = 200;
    const struct {
        const char* nome;
        std::unique_ptr<TImpressoraLenta> (*criar)();
    } casos[] = {
        {"serial", [] { return std::unique_ptr<TImpressoraLenta>(new TLinhaSerialLenta); }},
        {"tcp", [] { return std::unique_ptr<TImpressoraLenta>(new TConexaoTCPLenta); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TImpressoraLenta> impressora = c.criar();
        TVornDevice dev;
        impressora->Preparar(dev);
        dev.SetPorta(impressora->Porta());
        dev.Ativar();

        std::atomic<bool> cancelar{false};
        uint64_t escritosNoPedido = 0;
        std::vector<TVornDeviceEnvio::TAndamento> andamentos;
        dev.IniciarEnvio(
            [&](const TVornDeviceEnvio::TAndamento& a) {
                andamentos.push_back(a);
                // The operator cancels once the printer has taken a good part of the run.
                if (!cancelar && a.Recebidos >= 100000) {
                    escritosNoPedido = a.Escritos;
                    cancelar = true;
                }
            },
            &cancelar);
        EXPECT_FALSE(dev.EnviarParte(job.bytes, job.fins));
        dev.ConcluirEnvio();
        const TVornDeviceEnvio::TAndamento fim = dev.AndamentoEnvio();

        // The sender stopped within one label of the request, at a label end.
        ASSERT_TRUE(cancelar);
        EXPECT_LE(fim.Escritos, escritosNoPedido + maiorEtiqueta);
        ASSERT_GT(fim.MarcasEscritas, 0u);
        EXPECT_EQ(fim.Escritos, job.fins[fim.MarcasEscritas - 1]);
        EXPECT_EQ(fim.Recebidos, fim.Escritos);
        EXPECT_EQ(fim.MarcasRecebidas, fim.MarcasEscritas);
        EXPECT_LT(fim.MarcasEscritas, job.fins.size());
        // The progress only grew.
        for (size_t i = 1; i < andamentos.size(); ++i) {
            EXPECT_GE(andamentos[i].Recebidos, andamentos[i - 1].Recebidos);
            EXPECT_GE(andamentos[i].MarcasRecebidas, andamentos[i - 1].MarcasRecebidas);
        }
        EXPECT_GT(andamentos.size(), 3u);

        // The printer received exactly the run cut at that label.
        dev.Desativar();
        const std::string recebido = impressora->Recebido();
        EXPECT_EQ(recebido.size(), fim.Escritos);
        EXPECT_TRUE(recebido == job.bytes.substr(0, fim.Escritos));
    }
}

TEST(VornDeviceEnvio, AJobInPartsIsOneJobForTheTransport) {
    // A file port: opened once for the job however many parts it comes in, and written whole.
    TempDir dir;
    const std::string arquivo = dir / "saida.prn";
    TVornDevice dev;
    dev.SetPorta("FILE:" + arquivo);
    dev.Ativar();
    const int vigia = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(vigia, arquivo.c_str(), IN_OPEN | IN_CLOSE_WRITE);

    const TJobEtiquetas job = Etiquetas(30);
    std::vector<TVornDeviceEnvio::TAndamento> andamentos;
    dev.IniciarEnvio([&](const TVornDeviceEnvio::TAndamento& a) { andamentos.push_back(a); });
    const std::string_view bytes(job.bytes);
    // Three parts of ten labels each, their label ends relative to the part.
    for (size_t p = 0; p < 3; ++p) {
        const size_t inicio = p == 0 ? 0 : job.fins[p * 10 - 1];
        std::vector<size_t> fins;
        for (size_t i = p * 10; i < p * 10 + 10; ++i)
            fins.push_back(job.fins[i] - inicio);
        EXPECT_TRUE(dev.EnviarParte(bytes.substr(inicio, fins.back()), fins));
    }
    dev.EnviaString("^MCY\r\n"); // what the component sends while a job is open is part of it
    dev.ConcluirEnvio();
    EXPECT_FALSE(dev.EnvioAberto());

    alignas(inotify_event) char buf[4096];
    std::string eventos;
    for (ssize_t n; (n = read(vigia, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;
             p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            eventos += reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN ? 'O' : 'C';
    close(vigia);
    EXPECT_EQ(eventos, "OC");
    EXPECT_TRUE(ReadFile(arquivo) == job.bytes + "^MCY\r\n");
    const TVornDeviceEnvio::TAndamento fim = dev.AndamentoEnvio();
    EXPECT_EQ(fim.MarcasEscritas, 30u);
    EXPECT_EQ(fim.MarcasRecebidas, 30u);
    EXPECT_EQ(fim.Recebidos, job.bytes.size() + 6);
    ASSERT_FALSE(andamentos.empty());
    EXPECT_EQ(andamentos.back().MarcasRecebidas, 30u);
}
