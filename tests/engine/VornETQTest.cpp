/*
 * Drives the component TVornETQ through a test writer that turns every command into readable text,
 * its arguments joined by "|". ETQDeTeste's factory substitutes this writer for etqPpla, and the
 * fixture points the component at the NULL port and gathers every log line. Through the list, the
 * state flags and the jobs the writer post-processes, the tests follow how IniciarEtiqueta,
 * FinalizarEtiqueta and Imprimir compose a job, and what is kept or cleared when a check fails
 * partway. Other tests cover activation and logging, which settings a model change keeps, the
 * margin, code-page encoding, bar code and QR code arguments, colours, image uploads and the model
 * factory.
 */
#include "engine/VornETQ.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/Mensagens.h"

namespace {

// Builds a string from byte values, each narrowed to char, so non-ASCII bytes do not depend on how
// the source file is encoded.
std::string Bytes(std::initializer_list<int> bs) {
    std::string s;
    for (int b : bs)
        s += static_cast<char>(b);
    return s;
}

// Stands for a printer language: every command is a readable text that shows its arguments, and
// the jobs and uploads it prepared are kept for the test to read.
class WriterDeTeste : public TVornETQClass {
public:
    // The copies limit of 9 is what the failing-copies tests hit.
    explicit WriterDeTeste(TVornETQ* owner) : TVornETQClass(owner) {
        fpModeloStr = "TESTE";
        fpLimiteCopias = 9;
        // ModelChangeCarriesSixSettingsOnly checks that the component's unit replaces this one.
        fUnidade = etqDots; // a language default that a model change must not keep
    }
    // Every job that went through TratarComandoAntesDeEnviar, in order; it stays empty when
    // nothing was sent as a job.
    std::vector<std::string> jobs;

    std::string ComandoAbertura() override { return "<INI>"; }
    std::string ComandoLimparMemoria() override { return "<LIMPA>"; }
    std::string ComandoCopias(int32_t n) override {
        // The base call does the range check against the limit of 9 and throws before any text is
        // returned.
        TVornETQClass::ComandoCopias(n);
        return "<COPIAS " + std::to_string(n) + ">";
    }
    std::string ComandoImprimir() override { return "<IMPRIME>"; }
    std::string ComandoAvancarEtiqueta(int32_t a) override {
        // An advance of 0 gives an empty text, which the command list drops, so no AVANCA line
        // appears.
        return a > 0 ? "<AVANCA " + std::to_string(a) + ">" : "";
    }
    std::string TratarComandoAntesDeEnviar(const std::string& cmd) override {
        // The base post-processing is what gives the jobs their LF line breaks; the test writer
        // keeps that result and returns it for sending.
        jobs.push_back(TVornETQClass::TratarComandoAntesDeEnviar(cmd));
        return jobs.back();
    }
    std::string ComandoImprimirTexto(TVornETQOrientacao o, const std::string& f, int32_t mh, int32_t mv,
                                     int32_t v, int32_t h, const std::string& t, int32_t sub,
                                     bool rev) override {
        return Join({"T", std::string(EnumName(o)), f, I(mh), I(mv), I(v), I(h), t, I(sub), rev ? "R" : "N"});
    }
    std::string ConverterTipoBarras(TVornTipoCodBarra k) override {
        // The empty result for barCODE11 is what the component reports as an unsupported code.
        return k == barCODE11 ? "" : "K" + std::to_string(int(k));
    }
    std::string ComandoImprimirBarras(TVornETQOrientacao o, const std::string& k, int32_t larga, int32_t fina,
                                      int32_t v, int32_t h, const std::string& t, int32_t alt,
                                      TVornETQBarraExibeCodigo e) override {
        return Join({"B", std::string(EnumName(o)), k, I(larga), I(fina), I(v), I(h), t, I(alt),
                     std::string(EnumName(e))});
    }
    std::string ComandoImprimirQRCode(int32_t v, int32_t h, const std::string& t, int32_t mod, int32_t lvl,
                                      int32_t tipo) override {
        return Join({"Q", I(v), I(h), t, I(mod), I(lvl), I(tipo)});
    }
    std::string ComandoImprimirLinha(int32_t v, int32_t h, int32_t l, int32_t a) override {
        return Join({"L", I(v), I(h), I(l), I(a)});
    }
    std::string ComandoImprimirCaixa(int32_t v, int32_t h, int32_t l, int32_t a, int32_t ev, int32_t eh,
                                     int32_t c) override {
        return Join({"C", I(v), I(h), I(l), I(a), I(ev), I(eh), I(c)});
    }
    std::string ComandoImprimirImagem(int32_t m, int32_t v, int32_t h, const std::string& n) override {
        return Join({"I", I(m), I(v), I(h), n});
    }
    std::string ComandoCarregarImagem(std::istream& s, std::string& nome, bool flipped,
                                      const std::string& tipo) override {
        // Reads the stream to its end. The name is then put in capitals in place, the way a
        // language writer hands back the stored name.
        std::string dados((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
        for (auto& c : nome)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return Join({"UP", nome, flipped ? "F" : "N", tipo, dados});
    }
    std::string ComandoApagarImagem(const std::string& nome) override { return "DEL|" + nome; }
    std::string ComandoGravaRFIDHexaDecimal(const std::string& v) override { return "RH|" + v; }
    std::string ComandoGravaRFIDASCII(const std::string& v) override { return "RA|" + v; }

private:
    static std::string I(int32_t v) { return std::to_string(v); }
    // Joins the parts with "|" between them, not before the first.
    static std::string Join(std::initializer_list<std::string> parts) {
        std::string r;
        for (const auto& p : parts)
            r += (r.empty() ? "" : "|") + p;
        return r;
    }
};

// The component with the test language under etqPpla; every other model gets its usual writer.
class ETQDeTeste : public TVornETQ {
public:
    // This throws std::bad_cast once the model has been changed to one served by another writer.
    WriterDeTeste& W() { return dynamic_cast<WriterDeTeste&>(ETQ()); }

protected:
    // Only etqPpla is replaced; every other model is still built by the component's own factory.
    std::unique_ptr<TVornETQClass> CriarETQClass(TVornETQModelo m) override {
        if (m == etqPpla) return std::make_unique<WriterDeTeste>(this);
        return TVornETQ::CriarETQClass(m);
    }
};

class Componente : public ::testing::Test {
protected:
    // Memory clearing is off so the expected jobs hold only what each test composes. The log
    // handler keeps every line for the checks.
    void SetUp() override {
        etq.SetModelo(etqPpla);
        etq.SetPorta("NULL");
        etq.SetLimparMemoria(false);
        etq.SetOnGravarLog([this](const std::string& l, bool&) { log.push_back(l); });
    }
    // The job the writer prepared for the device, LF as the line break.
    std::string UltimoJob() { return etq.W().jobs.empty() ? "(nada)" : etq.W().jobs.back(); }
    // A copy of the command list, one entry per element, in order.
    std::vector<std::string> Lista() { return {etq.ListaCmd().begin(), etq.ListaCmd().end()}; }
    enum Estado { ocioso, aberta, finalizada, invalido };
    // Both flags set at once maps to invalido, which no step of any test expects.
    Estado EstadoEtq() {
        if (!etq.EtqInicializada() && !etq.EtqFinalizada()) return ocioso;
        if (etq.EtqInicializada() && !etq.EtqFinalizada()) return aberta;
        if (!etq.EtqInicializada() && etq.EtqFinalizada()) return finalizada;
        return invalido;
    }

    std::vector<std::string> log; // outlives etq, whose destruction still logs
    // Declared after log, so it is destroyed first, while log can still take its deactivation
    // line.
    ETQDeTeste etq;
};

} // namespace

// A component with no model has the base writer, reported as "Não Definida", and these defaults.
TEST(ComponenteNovo, StartsInactiveWithTheBaseWriterAndItsDefaults) {
    TVornETQ etq;
    EXPECT_EQ(etq.Modelo(), etqNenhum);
    EXPECT_EQ(etq.ModeloStr(), "Não Definida");
    EXPECT_EQ(etq.Porta(), "LPT1");
    EXPECT_FALSE(etq.Ativo());
    EXPECT_FALSE(etq.EtqInicializada());
    EXPECT_FALSE(etq.EtqFinalizada());
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
    EXPECT_EQ(etq.Unidade(), etqDecimoDeMilimetros);
    EXPECT_EQ(etq.Temperatura(), 10);
    EXPECT_EQ(etq.Velocidade(), -1);
    EXPECT_TRUE(etq.LimparMemoria());
    EXPECT_EQ(etq.DeteccaoEtiqueta(), mdeGap);
    EXPECT_EQ(etq.MargemEsquerda(), 0);
    EXPECT_EQ(etq.ArqLOG(), "");
    EXPECT_EQ(etq.Device().Serial().DeadlockTimeout(), 1000);
    EXPECT_EQ(etq.Device().WinUSB().HardwareType(), htLabelPrinter);
}

// Add returns the new index, or -1 for an empty text; Insert ignores empty text too. Text ends
// every entry, the last included, with CR LF.
TEST(CmdList, DropsEmptyTexts) {
    TVornETQCmdList l;
    EXPECT_EQ(l.Add(""), -1);
    EXPECT_EQ(l.Add("A"), 0);
    l.Insert(0, "");
    l.Insert(0, "Z\r\nY");
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Text(), "Z\r\nY\r\nA\r\n");
}

// Trace: a drawing with no label open goes into the list and the state stays idle. The first
// IniciarEtiqueta puts <INI> ahead of it, while a second one only appends another.
// FinalizarEtiqueta(2,3) stores copies and advance and adds nothing. A second finalize writes out
// the stored 2 and 3 and opens a new <INI> that holds 4 and 0, which the next IniciarEtiqueta
// writes out.
TEST_F(Componente, LabelStateTable) {
    struct Passo {
        std::function<void()> acao;
        Estado depois;
        std::vector<std::string> lista;
    };
    const std::vector<Passo> passos = {
        {[&] { etq.ImprimirLinha(1, 1, 1, 1); }, ocioso, {"L|1|1|1|1"}},
        {[&] { etq.IniciarEtiqueta(); }, aberta, {"<INI>", "L|1|1|1|1"}},
        {[&] { etq.ImprimirLinha(2, 2, 2, 2); }, aberta, {"<INI>", "L|1|1|1|1", "L|2|2|2|2"}},
        {[&] { etq.IniciarEtiqueta(); }, aberta, {"<INI>", "L|1|1|1|1", "L|2|2|2|2", "<INI>"}},
        {[&] { etq.FinalizarEtiqueta(2, 3); }, finalizada, {"<INI>", "L|1|1|1|1", "L|2|2|2|2", "<INI>"}},
        {[&] { etq.FinalizarEtiqueta(4, 0); },
         finalizada,
         {"<INI>", "L|1|1|1|1", "L|2|2|2|2", "<INI>", "<COPIAS 2>\r\n<IMPRIME>\r\n<AVANCA 3>", "<INI>"}},
        {[&] { etq.IniciarEtiqueta(); },
         aberta,
         {"<INI>", "L|1|1|1|1", "L|2|2|2|2", "<INI>", "<COPIAS 2>\r\n<IMPRIME>\r\n<AVANCA 3>", "<INI>",
          "<COPIAS 4>\r\n<IMPRIME>", "<INI>"}},
    };
    for (size_t i = 0; i < passos.size(); ++i) {
        passos[i].acao();
        EXPECT_EQ(EstadoEtq(), passos[i].depois) << "passo " << i;
        EXPECT_EQ(Lista(), passos[i].lista) << "passo " << i;
    }
    // Imprimir(1,0) adds the last label's copies and print command, empties the list and sends the
    // lines as one job.
    etq.Imprimir(1, 0);
    EXPECT_EQ(EstadoEtq(), ocioso);
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
    EXPECT_EQ(UltimoJob(), "<INI>\nL|1|1|1|1\nL|2|2|2|2\n<INI>\n<COPIAS 2>\n<IMPRIME>\n<AVANCA 3>\n<INI>\n"
                           "<COPIAS 4>\n<IMPRIME>\n<INI>\n<COPIAS 1>\n<IMPRIME>\n");
}

// The cases show that given copies above 1 override the recorded value while 0 or 1 keep it; a
// given advance above 0 overrides while 0 keeps it. Each case ends idle, so every case starts its
// own job, and even an empty one gets <INI>.
TEST_F(Componente, ImprimirCopiesAndAdvanceRecordedOrGiven) {
    struct Caso {
        std::function<void()> antes;
        int32_t copias, avanco;
        std::string job;
    } casos[] = {
        {[] {}, 1, 0, "<INI>\n<COPIAS 1>\n<IMPRIME>\n"},             // a blank label
        {[] {}, 0, 0, "<INI>\n<COPIAS 1>\n<IMPRIME>\n"},             // 0 copies print one
        {[] {}, 3, 2, "<INI>\n<COPIAS 3>\n<IMPRIME>\n<AVANCA 2>\n"}, // given to an open job
        {[&] { etq.FinalizarEtiqueta(3, 0); }, 1, 0, "<INI>\n<COPIAS 3>\n<IMPRIME>\n"},
        {[&] { etq.FinalizarEtiqueta(3, 5); }, 2, 0, "<INI>\n<COPIAS 2>\n<IMPRIME>\n<AVANCA 5>\n"},
        {[&] { etq.FinalizarEtiqueta(3, 5); }, 0, 7, "<INI>\n<COPIAS 3>\n<IMPRIME>\n<AVANCA 7>\n"},
        {[&] { etq.IniciarEtiqueta(); }, 4, 0, "<INI>\n<COPIAS 4>\n<IMPRIME>\n"},
    };
    for (const auto& c : casos) {
        c.antes();
        etq.Imprimir(c.copias, c.avanco);
        EXPECT_EQ(UltimoJob(), c.job) << c.copias << " " << c.avanco;
        EXPECT_EQ(EstadoEtq(), ocioso);
    }
}

// With memory clearing on, <LIMPA> follows each <INI> and ends the job once more. The device log
// shows a single EnviaString call, with LF written as [LF].
TEST_F(Componente, TwoLabelJobWithMemoryClearingReachesTheDeviceInOneWrite) {
    const auto arq =
        std::filesystem::temp_directory_path() / ("vorn_etq_dev_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(arq);
    etq.Device().SetArqLOG(arq.string());
    etq.SetLimparMemoria(true);
    etq.IniciarEtiqueta();
    etq.ImprimirLinha(1, 0, 5, 5);
    etq.FinalizarEtiqueta(2, 0);
    etq.IniciarEtiqueta();
    etq.ImprimirLinha(2, 0, 5, 5);
    etq.FinalizarEtiqueta(1, 0);
    etq.Imprimir(1, 0);
    EXPECT_EQ(UltimoJob(), "<INI>\n<LIMPA>\nL|1|0|5|5\n<COPIAS 2>\n<IMPRIME>\n"
                           "<INI>\n<LIMPA>\nL|2|0|5|5\n<COPIAS 1>\n<IMPRIME>\n<LIMPA>\n");
    std::ifstream f(arq, std::ios::binary);
    const std::string devLog((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t envios = 0;
    for (size_t p = devLog.find("EnviaString("); p != std::string::npos;
         p = devLog.find("EnviaString(", p + 1))
        ++envios;
    EXPECT_EQ(envios, 1u);
    EXPECT_NE(
        devLog.find("EnviaString(<INI>[LF]<LIMPA>[LF]L|1|0|5|5[LF]<COPIAS 2>[LF]<IMPRIME>[LF]<INI>[LF]<LIMPA>"
                    "[LF]L|2|0|5|5[LF]<COPIAS 1>[LF]<IMPRIME>[LF]<LIMPA>[LF])"),
        std::string::npos)
        << devLog;
    etq.Device().SetArqLOG("");
    std::filesystem::remove(arq);
}

// The copies check fails after activation, so the component stays active, yet the list is emptied
// and the state goes back to idle with no job sent.
TEST_F(Componente, FailingCopiesCheckInsideImprimirLeavesAnEmptyListAndIdleState) {
    etq.IniciarEtiqueta();
    etq.ImprimirLinha(1, 1, 1, 1);
    EXPECT_EQ(Msg([&] { etq.Imprimir(10, 0); }), "NumCopias deve ser de 1 a 9");
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
    EXPECT_EQ(EstadoEtq(), ocioso);
    EXPECT_TRUE(etq.W().jobs.empty());
    EXPECT_TRUE(etq.Ativo());
}

// The failure comes before the finalized label's copies block is written, so the list and both
// flags keep their values.
TEST_F(Componente, FailingCopiesCheckInsideIniciarEtiquetaKeepsListAndFlags) {
    etq.IniciarEtiqueta();
    etq.FinalizarEtiqueta(10, 0);
    EXPECT_EQ(Msg([&] { etq.IniciarEtiqueta(); }), "NumCopias deve ser de 1 a 9");
    EXPECT_EQ(Lista(), std::vector<std::string>{"<INI>"});
    EXPECT_EQ(EstadoEtq(), finalizada);
}

// Activation fails before anything is composed, so the list survives and a retry on a valid port
// prints it.
TEST_F(Componente, FailingActivationInsideImprimirKeepsTheComposedLabels) {
    etq.SetPorta("XYZ"); // a port of no kind
    etq.ImprimirLinha(1, 1, 1, 1);
    EXPECT_EQ(Msg([&] { etq.Imprimir(1, 0); }), "Porta não definida");
    EXPECT_FALSE(etq.Ativo());
    EXPECT_EQ(Lista(), std::vector<std::string>{"L|1|1|1|1"});
    etq.SetPorta("NULL");
    etq.Imprimir(1, 0);
    EXPECT_EQ(UltimoJob(), "<INI>\nL|1|1|1|1\n<COPIAS 1>\n<IMPRIME>\n");
}

// An empty port activates the component alone; the job is still built and post-processed, with no
// device to send it to.
TEST_F(Componente, EmptyPortActivatesWithoutTheDevice) {
    etq.SetPorta("");
    etq.Ativar();
    EXPECT_TRUE(etq.Ativo());
    EXPECT_FALSE(etq.Device().Ativo());
    etq.Imprimir(1, 0);
    EXPECT_EQ(UltimoJob(), "<INI>\n<COPIAS 1>\n<IMPRIME>\n");
    etq.Desativar();
    EXPECT_FALSE(etq.Ativo());
}

// The second Ativar and the second Desativar log nothing. The banner opens with CR LF, 80 dashes,
// CR LF and "ATIVAR - ", which is 93 characters, and the 21-character timestamp follows.
TEST_F(Componente, ActivationBannerOnceAndDeactivationLine) {
    etq.Ativar();
    etq.Ativar();
    EXPECT_TRUE(etq.Device().Ativo());
    ASSERT_EQ(log.size(), 1u);
    const std::string& b = log[0];
    const std::string tracos(80, '-');
    EXPECT_EQ(b.substr(0, 2 + 80 + 2 + 9), "\r\n" + tracos + "\r\nATIVAR - ");
    EXPECT_NE(b.find(" - Modelo: TESTE - Porta: NULL - Device: BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE= "
                     "MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0\r\n" +
                     tracos + "\r\n"),
              std::string::npos)
        << b;
    // "dd/mm/yy hh:nn:ss:zzz" after the title
    const std::string data = b.substr(2 + 80 + 2 + 9, 21);
    EXPECT_EQ(data.size(), 21u);
    EXPECT_EQ(data[2], '/');
    EXPECT_EQ(data[5], '/');
    EXPECT_EQ(data[11], ':');
    EXPECT_EQ(data[17], ':');
    log.clear();
    etq.Desativar();
    etq.Desativar();
    EXPECT_EQ(log, std::vector<std::string>{"DESATIVAR"});
    EXPECT_FALSE(etq.Device().Ativo());
}

// Temperature, memory clearing, advance, unit, DPI and speed carry over to the new writer.
// Back-feed, code page, origin, label detection, cutter, colours and dimensions return to their
// defaults.
TEST_F(Componente, ModelChangeCarriesSixSettingsOnly) {
    etq.SetModelo(etqNenhum);
    etq.SetTemperatura(15);
    etq.SetLimparMemoria(false);
    etq.SetAvanco(4);
    etq.SetUnidade(etqMilimetros);
    etq.SetDPI(dpi300);
    etq.SetVelocidade(3);
    etq.SetBackFeed(bfOn);
    etq.SetPaginaDeCodigo(pce850);
    etq.SetOrigem(ogTop);
    etq.SetDeteccaoEtiqueta(mdeBlackMark);
    etq.SetGuilhotina(true);
    etq.DefinirCor(uint32_t{0x00FFFF}, uint8_t{200}, uint32_t{0x008000}, uint8_t{100});
    etq.DefinirDimensoes(50, 30, 3, 2);

    etq.SetModelo(etqPpla);
    EXPECT_EQ(etq.ModeloStr(), "TESTE");
    EXPECT_EQ(etq.Temperatura(), 15);
    EXPECT_FALSE(etq.LimparMemoria());
    EXPECT_EQ(etq.Avanco(), 4);
    EXPECT_EQ(etq.Unidade(), etqMilimetros);
    EXPECT_EQ(etq.DPI(), dpi300);
    EXPECT_EQ(etq.Velocidade(), 3);
    EXPECT_EQ(etq.BackFeed(), bfNone);
    EXPECT_EQ(etq.PaginaDeCodigo(), pceNone);
    EXPECT_EQ(etq.Origem(), ogNone);
    EXPECT_EQ(etq.DeteccaoEtiqueta(), mdeGap);
    EXPECT_FALSE(etq.Guilhotina());
    EXPECT_EQ(etq.ETQ().CorFrente().Color(), 0u);
    EXPECT_EQ(etq.ETQ().CorFrente().Opacidade(), 255);
    EXPECT_EQ(etq.ETQ().CorFundo().Color(), 0xFFFFFFu);
    EXPECT_EQ(etq.ETQ().Dimensoes().Largura(), -1);

    // A writer's own default unit does not survive either.
    ETQDeTeste novo;
    // The test writer sets dots as its own unit, but the component's tenths of a millimetre are
    // carried in and win.
    novo.SetModelo(etqPpla);
    EXPECT_EQ(novo.Unidade(), etqDecimoDeMilimetros);
}

// Setting the model it already has, while active, is accepted and keeps the same writer object.
// Another model throws, and both attempts are logged.
TEST_F(Componente, ModelCannotChangeWhileActive) {
    etq.Ativar();
    log.clear();
    TVornETQClass* antes = &etq.ETQ();
    etq.SetModelo(etqPpla);
    EXPECT_EQ(Msg([&] { etq.SetModelo(etqZPLII); }), "Não é possível mudar o Modelo com VornETQ Ativo");
    EXPECT_EQ(&etq.ETQ(), antes);
    EXPECT_EQ(etq.Modelo(), etqPpla);
    EXPECT_EQ(log, (std::vector<std::string>{"- SetModelo. etqPpla", "- SetModelo. etqZPLII"}));
}

// Each call to the base writer throws with the method's name and adds nothing to the list.
TEST_F(Componente, BaseWriterRefusesEveryDrawing) {
    etq.SetModelo(etqNenhum);
    std::istringstream img("x");
    std::string nome = "LOGO";
    const std::pair<std::string, std::function<void()>> ops[] = {
        {"ComandoImprimirTexto", [&] { etq.ImprimirTexto(orNormal, "0", 1, 1, 0, 0, "x", 0, false); }},
        {"ComandoImprimirBarras",
         [&] { etq.ImprimirBarras(orNormal, barEAN13, 2, 1, 0, 0, "1", 10, becPadrao); }},
        {"ComandoImprimirQRCode", [&] { etq.ImprimirQRCode(0, 0, "x", 1, 0, 2); }},
        {"ComandoImprimirLinha", [&] { etq.ImprimirLinha(0, 0, 1, 1); }},
        {"ComandoImprimirCaixa", [&] { etq.ImprimirCaixa(0, 0, 1, 1, 1, 1, 0); }},
        {"ComandoImprimirImagem", [&] { etq.ImprimirImagem(1, 0, 0, "LOGO"); }},
        {"ComandoCarregarImagem", [&] { etq.CarregarImagem(img, nome, false, ".BMP"); }},
        {"ComandoApagarImagem", [&] { etq.ApagarImagem("LOGO"); }},
        {"ComandoGravaRFIDHexaDecimal", [&] { etq.ComandoGravaRFIDHexaDecimal("0A"); }},
        {"ComandoGravaRFIDASCII", [&] { etq.ComandoGravaRFIDASCII("A"); }},
    };
    for (const auto& [nomeOp, op] : ops)
        EXPECT_EQ(Msg(op), "Metodo: " + nomeOp + " não implementada em: Não Definida");
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}

// The margin is added to the horizontal position, 3 to 8 and 0 to 5, while the log shows the
// values as given. With no code page, accents are dropped. A numeric font is written as one
// character, digits then letters, so 10 gives A and 35 gives Z.
TEST_F(Componente, ImprimirTextoAddsTheMarginAndEncodesForTheCodePage) {
    etq.SetMargemEsquerda(5);
    etq.ImprimirTexto(orNormal, "S", 0, 0, 10, 3, "Pão çã", 0, false);
    EXPECT_EQ(log.back(),
              "- ImprimirTexto:  Orientacao:orNormal, Fonte:S, MultiplicadorH:0, MultiplicadorV:0, "
              "Vertical:10, Horizontal:3, Texto:Pão çã, SubFonte:0, ImprimirReverso:False");
    etq.SetPaginaDeCodigo(pce850);
    etq.ImprimirTexto(or90, 2, 1, 2, 0, 0, "çã", 7, true);
    etq.ImprimirTexto(orNormal, 10, 1, 1, 0, 0, "€", 0, false);
    etq.SetPaginaDeCodigo(pce437);
    etq.ImprimirTexto(orNormal, 35, 1, 1, 0, 0, "ã", 0, false);
    EXPECT_EQ(Lista(), (std::vector<std::string>{
                           "T|orNormal|S|0|0|10|8|Pao ca|0|N",
                           "T|or90|2|1|2|0|5|" + Bytes({0x87, 0xC6}) + "|7|R",
                           "T|orNormal|A|1|1|0|5|?|0|N", // 850 has no euro sign
                           "T|orNormal|Z|1|1|0|5|?|0|N",
                       }));
}

// The margin of 2 moves the horizontal position from 20 to 22. The log shows the bar code kind as
// the writer converted it. The text overloads turn the width texts into numbers: "B" and "b" both
// become 11, and a text beyond the 32-bit range becomes 0.
TEST_F(Componente, ImprimirBarrasKindsAndWidthTexts) {
    etq.SetMargemEsquerda(2);
    etq.ImprimirBarras(orNormal, barEAN13, 3, 1, 10, 20, "789", 50, becSIM);
    EXPECT_EQ(log.back(), "- ImprimirBarras:  Orientacao:orNormal, TipoBarras:K0, LarguraBarraLarga:3, "
                          "LarguraBarraFina:1, Vertical:10, Horizontal:20, Texto:789, AlturaCodBarras:50, "
                          "ExibeCodigo:becSIM");
    EXPECT_EQ(Msg([&] { etq.ImprimirBarras(orNormal, barCODE11, 3, 1, 0, 0, "1", 5, becNAO); }),
              "Código barCODE11não suportado por: TESTE");
    etq.ImprimirBarras(or180, "E30", "3", "B", 1, 1, "x", 5, becPadrao);
    etq.ImprimirBarras(or180, "E30", "", "-1", 1, 1, "x", 5, becPadrao);
    etq.ImprimirBarras(or180, "E30", "b", "99999999999", 1, 1, "x", 5, becPadrao);
    EXPECT_EQ(Lista(), (std::vector<std::string>{
                           "B|orNormal|K0|3|1|10|22|789|50|becSIM",
                           "B|or180|E30|3|11|1|3|x|5|becPadrao",
                           "B|or180|E30|10|-10|1|3|x|5|becPadrao",
                           "B|or180|E30|11|0|1|3|x|5|becPadrao",
                       }));
}

// A module width of 0 becomes 1, and a type of 0 becomes 1 while 5 becomes 2; error level 9 passes
// through. The log shows the adjusted values. The margin of 1 is added to each horizontal
// position.
TEST_F(Componente, QRCodeClampingAndThePlainDrawings) {
    etq.SetMargemEsquerda(1);
    etq.ImprimirQRCode(1, 2, "q", 0, 3, 0);
    EXPECT_EQ(log.back(),
              "- ImprimirQRCode:  Vertical:1, Horizontal:2, Texto:q, LarguraModulo:1, ErrorLevel:3, Tipo:1");
    etq.ImprimirQRCode(1, 2, "q", 4, 9, 5);
    etq.ImprimirCaixa(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(log.back(),
              "- ImprimirCaixa:  Vertical:1, Horizontal:2, Largura:3, Altura:4, EspessuraVertical:5, "
              "EspessuraHorizontal:6, Canto:7");
    etq.ImprimirLinha(1, 2, 3, 4);
    EXPECT_EQ(log.back(), "- ImprimirLinha:  Vertical:1, Horizontal:2, Largura:3, Altura:4");
    etq.ImprimirImagem(2, 3, 4, "LOGO");
    EXPECT_EQ(log.back(),
              "- ImprimirImagem:  MultiplicadorImagem:2, Vertical:3, Horizontal:4, NomeImagem:LOGO");
    etq.ComandoGravaRFIDHexaDecimal("0A0B");
    EXPECT_EQ(log.back(), "- GravarRFIDHEXADecimal : 0A0B");
    etq.ComandoGravaRFIDASCII("AB");
    EXPECT_EQ(log.back(), "- GravarRFIDASCII : AB");
    EXPECT_EQ(Lista(), (std::vector<std::string>{"Q|1|3|q|1|3|1", "Q|1|3|q|4|9|2", "C|1|3|3|4|5|6|7",
                                                 "L|1|3|3|4", "I|2|3|5|LOGO", "RH|0A0B", "RA|AB"}));
    EXPECT_EQ(EstadoEtq(), ocioso); // drawings leave the label state alone
}

// The hex form takes red from the low byte, so 0x00FFFF gives red FF and blue 00. The component
// form packs 1, 2, 3 into 0x030201. DefinirCorPadrao restores black in front and white behind with
// opacity 0, and none of these calls adds to the list.
TEST_F(Componente, ColoursAndDimensionsGoToTheWriterOnly) {
    etq.DefinirCor(uint32_t{0x00FFFF}, uint8_t{255}, uint32_t{0x008000}, uint8_t{7});
    EXPECT_EQ(log.back(),
              "- DefinirCor:  Frente:00FFFF, FrenteOpacidade:255  Fundo:008000, FundoOpacidade:7");
    EXPECT_EQ(etq.ETQ().CorFrente().R(), 0xFF);
    EXPECT_EQ(etq.ETQ().CorFrente().B(), 0x00);
    EXPECT_EQ(etq.ETQ().CorFundo().G(), 0x80);
    etq.DefinirCor(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(log.back(),
              "- DefinirCor:  FrenteR:1, FrenteG:2, FrenteB:3, FrenteOpacidade:4, FundoR:5, FundoG:6, "
              "FundoB:7, FundoOpacidade:8");
    EXPECT_EQ(etq.ETQ().CorFrente().Color(), 0x030201u);
    EXPECT_EQ(etq.ETQ().CorFundo().Opacidade(), 8);
    etq.DefinirCorPadrao();
    EXPECT_EQ(etq.ETQ().CorFrente().Color(), 0u);
    EXPECT_EQ(etq.ETQ().CorFundo().Color(), 0xFFFFFFu);
    EXPECT_EQ(etq.ETQ().CorFundo().Opacidade(), 0);
    etq.DefinirDimensoes(100, 60, 3, 2);
    EXPECT_EQ(log.back(),
              "- DefinirDimensoes:  Largura:100, Altura:60, EspacoEntreEtiquetas:3, EspacoEsquerda:2");
    EXPECT_EQ(etq.ETQ().Dimensoes().Altura(), 60);
    EXPECT_EQ(etq.ETQ().Dimensoes().EspacoEsquerda(), 2);
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}

// An upload with a label open and the component inactive activates it and sends the writer's bytes
// at once, bypassing the list. The first log line is the call and the last is the bytes sent.
TEST_F(Componente, ImageUploadAndDeleteAreSentAtOnceOutsideTheList) {
    etq.IniciarEtiqueta();
    etq.Desativar();
    log.clear();
    std::istringstream img("BM12");
    std::string nome = "logo";
    etq.CarregarImagem(img, nome, true, ".bmp");
    EXPECT_EQ(nome, "LOGO");
    EXPECT_TRUE(etq.Ativo());
    EXPECT_EQ(log.front(), "- CarregarImagem:  AStream.Size: 4, NomeImagem: logo, Flipped: True, Tipo: .bmp");
    EXPECT_EQ(log.back(), "UP|LOGO|F|.bmp|BM12");
    EXPECT_EQ(Lista(), std::vector<std::string>{"<INI>"});

    etq.ApagarImagem("logó");
    EXPECT_EQ(log[log.size() - 2], "- ApagarImagem:logó");
    EXPECT_EQ(log.back(), "DEL|log[243]"); // narrowed to Windows-1252, then shown readable
    EXPECT_EQ(Lista(), std::vector<std::string>{"<INI>"});
    EXPECT_TRUE(etq.W().jobs.empty()); // no job post-processing for uploads
}

// The file overload takes its type from the extension, dot included; a file with no extension
// gives an empty type. A missing file and a directory both give "não encontrado".
TEST_F(Componente, ImageUploadFromAFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("vorn_etq_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string comExt = (dir / "logo.pcx").string();
    const std::string semExt = (dir / "logo").string();
    std::ofstream(comExt, std::ios::binary) << std::string("\x0A\x05\x01", 3);
    std::ofstream(semExt, std::ios::binary) << "PNG";

    std::string nome = "a";
    etq.CarregarImagem(comExt, nome, false);
    EXPECT_EQ(log.back(), "UP|A|N|.pcx|[LF][ENQ][SOH]");
    etq.CarregarImagem(semExt, nome, false);
    EXPECT_EQ(log.back(), "UP|A|N||PNG");
    const std::string falta = (dir / "nada.bmp").string();
    EXPECT_EQ(Msg([&] { etq.CarregarImagem(falta, nome, false); }), "Arquivo " + falta + " não encontrado");
    EXPECT_EQ(Msg([&] { etq.CarregarImagem(dir.string(), nome, false); }),
              "Arquivo " + dir.string() + " não encontrado");
    std::filesystem::remove_all(dir);
}

// While the handler sets tratado, lines stay out of the file. Once it stops, GravarLog writes each
// line to the file after a 22-character prefix. With the flag true the STX byte is shown as [STX],
// seven characters, and "ção" counts five bytes, since ç and ã take two each.
TEST_F(Componente, LogThroughTheHandlerOrTheFile) {
    const auto arq =
        std::filesystem::temp_directory_path() / ("vorn_etq_log_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(arq);
    etq.SetArqLOG(arq.string());

    // The handler stays set until the fixture's component goes away, and logs its deactivation then.
    auto tomar = std::make_shared<bool>(true);
    etq.SetOnGravarLog([this, tomar](const std::string& l, bool& tratado) {
        log.push_back(l);
        tratado = *tomar;
    });
    etq.IniciarEtiqueta();
    etq.Imprimir(1, 0);
    EXPECT_EQ(log.back(), "<INI>[LF]<COPIAS 1>[LF]<IMPRIME>[LF]"); // the job, readable
    EXPECT_FALSE(std::filesystem::exists(arq));

    *tomar = false;
    etq.GravarLog(Bytes({'a', 2, 'b'}), true);
    etq.GravarLog("ção");
    std::ifstream f(arq, std::ios::binary);
    const std::string conteudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // "-- dd/mm hh:nn:ss:zzz " + line + CR LF
    ASSERT_EQ(conteudo.size(), (22 + 7 + 2) + (22 + 5 + 2)) << conteudo;
    EXPECT_EQ(conteudo.substr(0, 3), "-- ");
    EXPECT_EQ(conteudo.substr(8, 1), " ");
    EXPECT_EQ(conteudo.substr(22, 12), "a[STX]b\r\n-- ");
    EXPECT_EQ(conteudo.substr(conteudo.size() - 8), " ção\r\n");
    *tomar = true; // the deactivation's line stays out of the file
    std::filesystem::remove(arq);
}

// An unknown code page gives 0. With none, accented bytes become plain letters and both tab and
// 0x80 become spaces; 850 keeps the tab and turns 0x80 into '?'; 1252 leaves the bytes untouched.
TEST(CodigoDePagina, NumbersAndEncoding) {
    const std::pair<TVornETQPaginaCodigo, uint16_t> casos[] = {
        {pceNone, 0},  {pce437, 437},   {pce850, 850},   {pce852, 852},
        {pce860, 860}, {pce1250, 1250}, {pce1252, 1252}, {TVornETQPaginaCodigo(7), 0}};
    for (auto [p, n] : casos)
        EXPECT_EQ(TVornETQ::GetNumeroPaginaDeCodigo(p), n);

    TVornETQ etq;
    const std::string ansi = Bytes({'a', 0xE7, 0xE3, '\t', 0x80});
    EXPECT_EQ(etq.CodificarPaginaDeCodigo(ansi), "aca  ");
    etq.SetPaginaDeCodigo(pce850);
    EXPECT_EQ(etq.CodificarPaginaDeCodigo(ansi), Bytes({'a', 0x87, 0xC6, '\t', '?'}));
    etq.SetPaginaDeCodigo(pce1252);
    EXPECT_EQ(etq.CodificarPaginaDeCodigo(ansi), ansi);
}

// Destroying an active component must not throw.
TEST(ComponenteAtivo, GoesAwayWhileActive) {
    auto etq = std::make_unique<TVornETQ>();
    etq->SetPorta("NULL");
    etq->Ativar();
    EXPECT_NO_THROW(etq.reset());
}

// PPLB is served by the EPL2 writer, and a model number with no writer of its own falls back to
// the base one. Each change keeps the carried unit and drops back-feed.
TEST(Fabrica, EachModelGetsItsLanguageWriter) {
    TVornETQ etq;
    const std::pair<TVornETQModelo, std::string> casos[] = {{etqPpla, "PPLA"},
                                                            {etqPplb, "EPL2"},
                                                            {etqEpl2, "EPL2"},
                                                            {etqNenhum, "Não Definida"},
                                                            {TVornETQModelo(9), "Não Definida"}};
    for (const auto& [m, nome] : casos) {
        etq.SetModelo(m);
        EXPECT_EQ(etq.ModeloStr(), nome) << int(m);
    }
    // PPLA and EPL2 prefer another unit, but the carried one wins.
    etq.SetModelo(etqPpla);
    EXPECT_EQ(etq.Unidade(), etqDecimoDeMilimetros);
    etq.SetBackFeed(bfOn);
    etq.SetModelo(etqEpl2);
    EXPECT_EQ(etq.Unidade(), etqDecimoDeMilimetros);
    EXPECT_EQ(etq.BackFeed(), bfNone);
    etq.SetModelo(etqPpla);
    EXPECT_EQ(Msg([&] { etq.ImprimirBarras(orNormal, barCODE11, 3, 1, 0, 0, "1", 5, becNAO); }),
              "Código barCODE11não suportado por: PPLA");
    EXPECT_EQ(Msg([&] { etq.ComandoGravaRFIDASCII("A"); }),
              "Metodo: ComandoGravaRFIDASCII não implementada em: PPLA");
    EXPECT_EQ(etq.ListaCmd().Count(), 0);
}
