// The virtual printer's command line: what each option sets, and a clear reason for what it refuses.

#include "tests/tools/impressora-virtual/ProcessoVirtual.h"
#include "tools/impressora-virtual/VornOpcoesVirtual.h"

#include <gtest/gtest.h>

// Every option is given in one command line, and each must land in its own field. Note that
// --parar-de-ler-apos accepts 0, while --fechar-apos is refused at 0 in the next test.
TEST(LinhaDeComando, CadaOpcaoChegaAoSeuLugar) {
    const TVornLinhaDeComando l =
        LerLinhaDeComando({"--tcp",    "0.0.0.0:6101",  "--serial",  "--modelo",     "epl2",
                           "--dpi",    "300",           "--largura", "60",           "--altura",
                           "40",       "--saida",       "pasta",     "--sem-janela", "--parar-de-ler-apos",
                           "0",        "--fechar-apos", "5000",      "--baud",       "9600",
                           "--recusar"});
    ASSERT_FALSE(l.Erro) << *l.Erro;
    const TVornConfigImpressoraVirtual& c = l.Config;
    EXPECT_EQ(c.Recepcao.HostTCP, "0.0.0.0");
    EXPECT_EQ(c.Recepcao.PortaTCP, 6101);
    EXPECT_TRUE(c.Recepcao.Serial);
    EXPECT_EQ(c.Visualizacao.Linguagem, lgEpl2);
    EXPECT_EQ(c.Visualizacao.DPI, 300);
    EXPECT_EQ(c.Visualizacao.LarguraMm, 60);
    EXPECT_EQ(c.Visualizacao.AlturaMm, 40);
    EXPECT_EQ(c.Saida, "pasta");
    EXPECT_TRUE(c.SemJanela);
    EXPECT_EQ(c.Recepcao.PararDeLerApos, 0u);
    EXPECT_EQ(c.Recepcao.FecharApos, 5000u);
    EXPECT_EQ(c.Recepcao.Baud, 9600);
    EXPECT_TRUE(c.Recepcao.Recusar);

    // The port alone keeps the loopback address: a printer for this machine only.
    // Qt takes its own options, such as where the window opens.
    const TVornLinhaDeComando p = LerLinhaDeComando({"--tcp", "9101", "-geometry", "700x600+830+0"});
    ASSERT_FALSE(p.Erro) << *p.Erro;
    EXPECT_EQ(p.Config.Recepcao.HostTCP, "127.0.0.1");
    EXPECT_EQ(p.Config.Recepcao.PortaTCP, 9101);
}

// Refusals come back as Erro text rather than an exception. value_or("(aceito)") turns a wrongly
// accepted line into a visible mismatch.
TEST(LinhaDeComando, UsoErradoDizOMotivoESaiComDois) {
    const std::pair<std::vector<std::string>, const char*> casos[] = {
        {{"--tcp", "127.0.0.1:99999"}, "porta TCP inválida: 127.0.0.1:99999"},
        {{"--tcp", ":9100"}, "endereço TCP inválido: :9100"},
        {{"--tcp"}, "falta o valor de --tcp"},
        {{"--dpi", "250"}, "resolução inválida: 250"},
        {{"--modelo", "xyz"}, "modelo desconhecido: xyz"},
        {{"--largura", "100"}, "--largura e --altura vão juntas"},
        {{"--baud", "10"}, "velocidade inválida em --baud (de 50 a 4000000)"},
        {{"--fechar-apos", "0"}, "número de bytes inválido em --fechar-apos (1 ou mais)"},
        {{"--parar-de-ler-apos", "-1"}, "número de bytes inválido em --parar-de-ler-apos"},
        {{"--porta", "9100"}, "opção desconhecida: --porta"},
    };
    for (const auto& [args, erro] : casos) {
        const TVornLinhaDeComando l = LerLinhaDeComando(args);
        EXPECT_EQ(l.Erro.value_or("(aceito)"), erro);
    }

    // The built program is run by the path in VORN_IMPRESSORA_VIRTUAL. It must print the same
    // reason to standard error, immediately followed by a usage line, and exit with code 2.
    QProcess p;
    p.start(QStringLiteral(VORN_IMPRESSORA_VIRTUAL), {QStringLiteral("--dpi"), QStringLiteral("250")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    const std::string saida = p.readAllStandardError().toStdString();
    EXPECT_NE(saida.find("resolução inválida: 250\nuso: etiquetas-impressora-virtual"), std::string::npos)
        << saida;
}
