// The spooler raw transport against a private CUPS server (scripts/com-cups-teste.sh starts it with
// the queues Balcao, Etiquetadora and Fila_Remota, no default, and listeners that write what the
// first two print into files): bytes arrive exactly, names and share names match without regard to
// case, "*", refused jobs and removed printers.

#include <cups/cups.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "TransportSupport.h"
#include "device/VornDevice.h"

using namespace transporte_teste;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Runs a CUPS administration command against the private server.
void Cups(const std::string& comando) {
    // std::system returns the shell's exit status, so only a zero status passes. The output is
    // thrown away so the failure message holds just the command text. A fatal assertion here
    // leaves only this helper, not the test that called it.
    ASSERT_EQ(std::system((comando + " >/dev/null 2>&1").c_str()), 0) << comando;
}

// A queue added for one test and removed afterwards; it prints into Etiquetadora's file.
class TFilaTemporaria {
public:
    explicit TFilaTemporaria(std::string nome) : nome_(std::move(nome)) {
        // -E enables the queue and makes it accept jobs, and -m raw adds no filter. The device
        // address is the same listener that Etiquetadora prints to, so a temporary queue's bytes
        // land in Etiquetadora's output file.
        Cups("lpadmin -p " + nome_ + " -E -v socket://127.0.0.1:" + Env("VORN_CUPS_PORTA_ETIQUETADORA") +
             " -m raw");
    }
    ~TFilaTemporaria() { Remover(); }
    void Remover() {
        // Clearing the name after removal turns the destructor into a no-op once Remover has run,
        // so the queue is never deleted twice.
        if (!nome_.empty()) Cups("lpadmin -x " + nome_);
        nome_.clear();
    }

private:
    std::string nome_;
};

// Reports no printers and no default, so "*" has nothing it can resolve to.
class TListaVazia : public TVornListaImpressoras {
public:
    std::vector<std::string> Impressoras() override { return {}; }
    std::string ImpressoraPadrao() override { return {}; }
};

class RawCups : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the server address and the listener's output file must be set, or every test here
        // is skipped.
        if (Env("CUPS_SERVER").empty() || Env("VORN_CUPS_SAIDA_ETIQUETADORA").empty())
            GTEST_SKIP() << "needs the private CUPS server of scripts/com-cups-teste.sh";
        etiquetadora_ = Env("VORN_CUPS_SAIDA_ETIQUETADORA");
        balcao_ = Env("VORN_CUPS_SAIDA_BALCAO");
        // Both output files are emptied so that each test sees only the bytes it sent.
        WriteFile(etiquetadora_, "");
        WriteFile(balcao_, "");
    }

    // Title and format of the newest job of a queue.
    static std::pair<std::string, std::string> UltimoTrabalho(const char* fila) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, fila, 0, CUPS_WHICHJOBS_ALL);
        std::pair<std::string, std::string> r;
        // Job ids grow, so the highest id is the newest job. With no jobs the pair stays empty.
        int maior = 0;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id > maior) {
                maior = jobs[i].id;
                // The spooler may leave title or format unset; a null field becomes an empty
                // string.
                r = {jobs[i].title ? jobs[i].title : "", jobs[i].format ? jobs[i].format : ""};
            }
        cupsFreeJobs(n, jobs);
        return r;
    }

    std::string etiquetadora_;
    std::string balcao_;
};

} // namespace

TEST_F(RawCups, OneRawJobPerSendHoldsExactlyTheBytesWhateverTheCaseOfTheName) {
    const struct {
        const char* porta;
        const char* nomeDocumento;
        const char* titulo;
    } casos[] = {
        {"RAW:Etiquetadora", "", "TVornDevice"},
        {"raw:etiquetadora", "  Etiquetas da loja 1 ", "Etiquetas da loja 1"},
        {"ETIQUETADORA", "", "TVornDevice"}, // an installed printer's bare name
    };
    for (const auto& c : casos) {
        TVornDevice dev;
        dev.SetPorta(c.porta);
        ASSERT_EQ(dev.DeviceType(), dtRawPrinter) << c.porta;
        // An empty name leaves the device's own document name, seen as the title "TVornDevice".
        // The second case shows that surrounding spaces are trimmed: "  Etiquetas da loja 1 "
        // becomes "Etiquetas da loja 1".
        if (*c.nomeDocumento) dev.SetNomeDocumento(c.nomeDocumento);
        dev.Ativar();
        // Emptied after activation, so the file holds only this send's bytes.
        WriteFile(etiquetadora_, "");
        // The port text is appended so that each case sends different bytes.
        const std::string job = JobDeTeste(3000) + c.porta;
        dev.EnviaString(job);
        // Compared with == so that a mismatch does not print two 3000-byte strings.
        EXPECT_TRUE(EsperarArquivo(etiquetadora_, job.size()) == job) << c.porta;
        EXPECT_EQ(UltimoTrabalho("Etiquetadora"),
                  std::make_pair(std::string(c.titulo), std::string(CUPS_FORMAT_RAW)));
        dev.Desativar();
    }
    // No case may reach the other queue.
    EXPECT_EQ(ReadFile(balcao_), "");
}

TEST_F(RawCups, StarIsTheDefaultPrinterOrTheFirstOneWhenThereIsNoDefault) {
    TVornDevice dev;
    dev.SetPorta("*");
    dev.Ativar();
    dev.EnviaString("primeira");
    // With no default set, "*" takes the first queue in the list.
    EXPECT_EQ(EsperarArquivo(balcao_, 8), "primeira"); // Balcao comes first in the list

    TFilaTemporaria padrao("Padrao");
    Cups("lpadmin -d Padrao");
    // The device is not activated again, so reaching Padrao, which prints into Etiquetadora's
    // file, shows that "*" is looked up on this send.
    dev.EnviaString("padrao"); // resolved again on every send
    EXPECT_EQ(EsperarArquivo(etiquetadora_, 6), "padrao");
    EXPECT_EQ(ReadFile(balcao_), "primeira");

    TVornDevice semImpressoras;
    // The list is replaced before activation, so the lookup for "*" sees no printers and Ativar
    // throws.
    semImpressoras.Raw().SetListaImpressoras(std::make_unique<TListaVazia>());
    semImpressoras.SetPorta("*");
    ExpectRuntimeError([&] { semImpressoras.Ativar(); }, "Erro Nenhuma impressora Padrão foi detectada");
    EXPECT_FALSE(semImpressoras.Ativo());
}

TEST_F(RawCups, AShareNameReachesThePrinterConnectionAndAnUnknownNameFails) {
    TVornDevice dev;
    dev.SetPorta("RAW:EXPEDICAO"); // the queue Fila_Remota leads to the share expedicao of another computer
    dev.Ativar();
    // The share name EXPEDICAO is matched, ignoring case, to the queue that leads to it, and that
    // queue's index is selected.
    EXPECT_EQ(dev.Raw().GetPrinterIndex(), dev.Raw().GetLabelPrinterIndex("Fila_Remota"));
    dev.Desativar();

    dev.SetPorta("RAW:Nenhuma");
    // An unknown name fails at activation, not at the first send.
    ExpectRuntimeError([&] { dev.Ativar(); }, "Impressora não encontrada [Nenhuma]");
    EXPECT_FALSE(dev.Ativo());
}

TEST_F(RawCups, AJobTheSpoolerRefusesOrAPrinterRemovedAfterActivationFailsAndTheDeviceStaysActive) {
    TVornDevice dev;
    dev.SetPorta("RAW:Etiquetadora");
    dev.Ativar();
    // cupsreject makes the queue refuse new jobs, so the send must throw with the spooler's reason
    // after the colon.
    Cups("cupsreject Etiquetadora");
    try {
        dev.EnviaString("recusado");
        ADD_FAILURE() << "a refused job was reported sent";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), StartsWith("Impressora [Etiquetadora] recusou o documento TVornDevice: "));
    }
    // Accepting again right after the catch keeps the refusal from reaching the later steps.
    Cups("cupsaccept Etiquetadora");
    EXPECT_TRUE(dev.Ativo());
    dev.Desativar();

    TFilaTemporaria temporaria("Temporaria");
    dev.SetPorta("RAW:Temporaria");
    dev.Ativar();
    // The queue is removed while the device is active, so the send must look the printer up again
    // and fail.
    temporaria.Remover();
    ExpectRuntimeError([&] { dev.EnviaString("sem destino"); }, "Impressora não encontrada [Temporaria]");
    EXPECT_TRUE(dev.Ativo());
    // Temporaria prints into Etiquetadora's file, so an empty file shows nothing went out.
    EXPECT_EQ(ReadFile(etiquetadora_), "");
}

TEST_F(RawCups, AJobTheSpoolerWouldNotPrintNowIsAnErrorAndNeverPrintsLater) {
    // Jobs of the queue that are still waiting or printing.
    auto ativos = [](const char* fila) {
        cups_job_t* jobs = nullptr;
        // Only the count is needed, so the job list is freed at once.
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, fila, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(n, jobs);
        return n;
    };
    TVornDevice dev;
    dev.SetTimeOutMilissegundos(1000);

    // A stopped queue would hold the job and print it once started again.
    dev.SetPorta("RAW:Etiquetadora");
    dev.Ativar();
    // A disabled queue still accepts jobs but holds them. The device must refuse and withdraw the
    // job so that re-enabling the queue prints nothing.
    Cups("cupsdisable Etiquetadora");
    const auto inicio = std::chrono::steady_clock::now();
    try {
        dev.EnviaString("parada");
        ADD_FAILURE() << "a stopped queue's job was reported sent";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(),
                    StartsWith("Impressora [Etiquetadora] recusou o documento TVornDevice: fila parada ("));
    }
    // No job is left waiting in the stopped queue.
    EXPECT_EQ(ativos("Etiquetadora"), 0);
    Cups("cupsenable Etiquetadora");
    EXPECT_TRUE(dev.Ativo());
    dev.Desativar();

    // A queue whose printer does not answer: the spooler would keep trying, and print when it came back.
    int porta = 0;
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Binding to port 0 makes the kernel pick a free port; getsockname reads it back. Closing
        // the socket leaves a port with no listener.
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        porta = ntohs(a.sin_port);
        close(fd); // nobody listens there
    }
    Cups("lpadmin -p Desligada -E -v socket://127.0.0.1:" + std::to_string(porta) + " -m raw");
    dev.SetPorta("RAW:Desligada");
    dev.Ativar();
    try {
        dev.EnviaString("sem impressora");
        ADD_FAILURE() << "a job for an unreachable printer was reported sent";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), StartsWith("Impressora [Desligada] não recebeu o documento TVornDevice: "));
    }
    // The job for the unreachable printer is withdrawn rather than kept for retries.
    EXPECT_EQ(ativos("Desligada"), 0);
    Cups("lpadmin -x Desligada");
    // Measured from before the stopped-queue send, so both failing sends together must stay under
    // 10 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));

    // Nothing of either job reached a printer, then or later.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadFile(etiquetadora_), "");
}

TEST_F(RawCups, AJobInPartsIsOneSpoolerJobAndACancelledOneNeverPrintsWhatWasNotSent) {
    auto trabalhos = [](const char* fila, int quais) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, fila, 0, quais);
        cupsFreeJobs(n, jobs);
        return n;
    };
    const struct {
        const char* nome;
        // p only runs from 0 to 2, so the value 3 never matches and nothing is cancelled.
        int cancelarAntesDaParte; // the cancel comes before this part (3: never)
        std::string recebido;
    } casos[] = {
        {"whole", 3, "ETQ1\r\nETQ2\r\nETQ3\r\n"},
        {"cancelled after the first part: the job is closed with it", 1, "ETQ1\r\n"},
        {"cancelled before anything went out: the job is withdrawn", 0, ""},
    };
    const std::string partes[] = {"ETQ1\r\n", "ETQ2\r\n", "ETQ3\r\n"};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        WriteFile(etiquetadora_, "");
        const int antes = trabalhos("Etiquetadora", CUPS_WHICHJOBS_ALL);
        TVornDevice dev;
        dev.SetPorta("RAW:Etiquetadora");
        dev.Ativar();
        std::atomic<bool> cancelar{false};
        // The cancel flag is polled by the device while parts are sent. When EnviarParte returns
        // false, the loop stops.
        dev.IniciarEnvio({}, &cancelar);
        for (int p = 0; p < 3; ++p) {
            if (p == c.cancelarAntesDaParte) cancelar = true;
            const std::string& parte = partes[p];
            // Each part holds one mark ending at its last byte. For example, "ETQ1\r\n" gives the
            // single end offset 6.
            const size_t fim[] = {parte.size()};
            if (!dev.EnviarParte(parte, fim)) break;
        }
        dev.ConcluirEnvio();
        // Exactly one more job exists in every case, even the one withdrawn before any part went
        // out.
        EXPECT_EQ(trabalhos("Etiquetadora", CUPS_WHICHJOBS_ALL), antes + 1); // one job for the run
        EXPECT_EQ(trabalhos("Etiquetadora", CUPS_WHICHJOBS_ACTIVE), 0);      // none left to print later
        EXPECT_EQ(EsperarArquivo(etiquetadora_, c.recebido.size(), 2000), c.recebido);
        // Each part is 6 bytes and one mark. Whole gives 18/6 = 3 marks, the cancel before part 1
        // gives 6/6 = 1, and the cancel before part 0 gives 0.
        EXPECT_EQ(dev.AndamentoEnvio().MarcasRecebidas, c.recebido.size() / 6);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The file now holds only the last case, which sent nothing, so after the pause it must still
    // be empty.
    EXPECT_EQ(ReadFile(etiquetadora_), "");
}

TEST_F(RawCups, AcharPortasRAWAppendsEveryPrinterInTheSpoolersOrder) {
    TVornDevice dev;
    TVornStringList lista;
    lista.Add("COM1");
    dev.AcharPortasRAW(lista);
    // Entries already in the list stay first. Each queue is added with the "RAW:" prefix, and Text
    // ends every line with CRLF.
    EXPECT_EQ(lista.Text(), "COM1\r\nRAW:Balcao\r\nRAW:Etiquetadora\r\nRAW:Fila_Remota\r\n");
}
