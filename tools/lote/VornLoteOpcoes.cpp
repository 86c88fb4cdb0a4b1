/*
 * Turns the arguments into TVornOpcoesLote. A table pairs each option name with whether it takes a
 * value and a lambda that checks and stores that value. The loop finds each argument's entry,
 * takes the value from "=..." or from the next argument, and applies it. After the loop the checks
 * on how options combine run, unless help or the version was asked for. Every error is thrown as
 * EUsoLote with a Portuguese message. The Ler* functions map printer setting names to the
 * component's enums.
 */
#include "tools/lote/VornLoteOpcoes.h"

#include <QRegularExpression>

#include <climits>
#include <functional>

#ifndef VORN_VERSAO
// When the build defines no version, --version reports 0.
#define VORN_VERSAO "0"
#endif

namespace {

const QString kPrograma = QStringLiteral("etiquetas-lote");

// A whole number, blanks around it allowed, that fits an int.
std::optional<int> Inteiro(const QString& Texto) {
    // An optional sign is allowed and blanks are trimmed, so " -5 " gives -5. toInt fails on
    // values beyond int, and those give nullopt.
    static const QRegularExpression kInteiro(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = Texto.trimmed();
    if (!kInteiro.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Minimo INT_MIN accepts any int. A positive Minimo switches to the "maior que zero" message, so
// "--quantidade 0" is reported as needing a number above zero.
int ValorInteiro(const QString& Opcao, const QString& Texto, int Minimo) {
    const std::optional<int> v = Inteiro(Texto);
    if (!v || *v < Minimo)
        throw EUsoLote(
            Minimo > 0
                ? QStringLiteral("%1 espera um número inteiro maior que zero, não '%2'")
                      .arg(Opcao, Texto)
                      .toStdString()
                : QStringLiteral("%1 espera um número inteiro, não '%2'").arg(Opcao, Texto).toStdString());
    return *v;
}

template <class T>
T ValorNomeado(const QString& Opcao, const QString& Texto, std::optional<T> (*Ler)(const QString&),
               const char* Aceitos) {
    // Aceitos is only echoed in the message, listing what the option takes.
    const std::optional<T> v = Ler(Texto);
    if (!v)
        throw EUsoLote(QStringLiteral("%1 não conhece '%2' (use %3)")
                           .arg(Opcao, Texto, QString::fromUtf8(Aceitos))
                           .toStdString());
    return *v;
}

// A name among Nomes (compared without case), an enumeration's name, or its value as a number.
template <class T>
std::optional<T> PorNome(const QString& Texto, std::initializer_list<std::pair<const char*, int>> Nomes,
                         int Ultimo) {
    // The names in Nomes must be lowercase, because the text is lowered before comparing;
    // "etqZPLII" therefore matches "etqzplii". A number from 0 to Ultimo is taken as the enum
    // value itself.
    const QString t = Texto.trimmed().toLower();
    for (const auto& [Nome, Valor] : Nomes)
        if (t == QLatin1String(Nome)) return static_cast<T>(Valor);
    if (const std::optional<int> n = Inteiro(t); n && *n >= 0 && *n <= Ultimo) return static_cast<T>(*n);
    return std::nullopt;
}

} // namespace

std::optional<TVornETQModelo> LerModelo(const QString& Texto) {
    // etqEscLabel is passed as the last value, so numbers are accepted up to it.
    return PorNome<TVornETQModelo>(Texto,
                                   {{"etqnenhum", etqNenhum},
                                    {"nenhum", etqNenhum},
                                    {"etqppla", etqPpla},
                                    {"ppla", etqPpla},
                                    {"etqpplb", etqPplb},
                                    {"pplb", etqPplb},
                                    {"etqzplii", etqZPLII},
                                    {"zplii", etqZPLII},
                                    {"zpl", etqZPLII},
                                    {"etqepl2", etqEpl2},
                                    {"epl2", etqEpl2},
                                    {"etqesclabel", etqEscLabel},
                                    {"esclabel", etqEscLabel},
                                    {"esc", etqEscLabel}},
                                   etqEscLabel);
}

std::optional<TVornETQDPI> LerDPI(const QString& Texto) {
    // The resolutions themselves, never a position: "2" would be too easily taken for 203 dpi.
    const QString t = Texto.trimmed().toLower();
    // "dpi203" is accepted as well as "203".
    for (const auto& [Nome, Valor] : {std::pair{"203", dpi203}, {"300", dpi300}, {"600", dpi600}})
        if (t == QLatin1String(Nome) || t == QStringLiteral("dpi") + QLatin1String(Nome)) return Valor;
    return std::nullopt;
}

std::optional<TVornETQPaginaCodigo> LerPaginaCodigo(const QString& Texto) {
    const QString t = Texto.trimmed().toLower();
    // "nenhuma" and "pcenone" both mean no code page. Each code page is accepted by number or with
    // the "pce" prefix, and there are no positional numbers, so "1" is refused.
    if (t == QLatin1String("nenhuma") || t == QLatin1String("pcenone")) return pceNone;
    for (const auto& [Nome, Valor] : {std::pair{"437", pce437},
                                      {"850", pce850},
                                      {"852", pce852},
                                      {"860", pce860},
                                      {"1250", pce1250},
                                      {"1252", pce1252}})
        if (t == QLatin1String(Nome) || t == QStringLiteral("pce") + QLatin1String(Nome)) return Valor;
    return std::nullopt;
}

QString PrimeiraLinhaAjuda() {
    return QStringLiteral("Uso: %1 (--solicitacoes | --lista ARQUIVO | --codigos COD[,COD...]) [OPÇÕES]")
        .arg(kPrograma);
}

QString TextoAjuda() {
    // The help begins with the usage line, so usage errors that print PrimeiraLinhaAjuda repeat
    // the help's first line.
    return PrimeiraLinhaAjuda() + QStringLiteral(R"(
Imprime etiquetas de gôndola sem a janela, com a impressão, o banco de dados e as
configurações do programa etiquetas: para o cron, um timer do systemd ou o sistema da loja.

O que imprimir (um só):
  --solicitacoes            as etiquetas solicitadas (tabela etiquetas), como a janela de
                            solicitações as importa: uma etiqueta por solicitação
  --lista ARQUIVO           CSV ou TSV com cabeçalho: uma coluna codprod, ean13 ou referencia
                            (as três procuras da janela), quantidade e, se quiser, preco
                            (1.234,56); "-" lê a entrada padrão
  --codigos COD[,COD...]    códigos internos dos produtos
  --quantidade N            etiquetas de cada produto de --codigos (padrão 1)

Impressora (padrão: as configurações do etiquetas.ini, como a janela as usa):
  --porta PORTA             COM1, /dev/ttyUSB0, LPT1, TCP:host:9100, RAW:fila, FILE:arquivo...
  --modelo MODELO           ppla, pplb, zpl, epl2 ou esc (ou etqPpla, etqZPLII...)
  --dpi DPI                 203, 300 ou 600
  --pagina-codigo PC        437, 850, 852, 860, 1250, 1252 ou nenhuma
  --temperatura N           temperatura de impressão
  --velocidade N            velocidade; -1 deixa a da impressora
  --avanco N                avanço da etiqueta
  --saida ARQUIVO           grava o trabalho no arquivo em vez de enviá-lo à impressora
  --visualizar PASTA        desenha as etiquetas em arquivos PNG na pasta (etiqueta-0001.png...)
                            em vez de imprimi-las, e diz o que cada uma tem de errado
  --simular                 lê e compõe tudo e não envia nada
  --recusar-barras-invalidas
                            não imprime nada quando um produto tem código de barras inválido
                            (os avisos de código de barras saem sempre, um por produto)

Banco de dados (padrão: sys.txt e a seção [Conexao] do etiquetas.ini, como na janela):
  --servidor HOST           o servidor, em vez do que o sys.txt indica
  --porta-banco N           a porta TCP do servidor
  --configuracao ARQUIVO    o arquivo de configurações, em vez do etiquetas.ini

Depois de imprimir:
  --baixar-solicitacoes     apaga da tabela etiquetas as solicitações impressas, numa só
                            transação, depois que a impressora recebeu o trabalho inteiro
                            (só com --solicitacoes)

  -h, --ajuda, --help       mostra esta ajuda
  --version                 mostra a versão

Uma porta RAW:fila é uma fila do CUPS no servidor que o cliente CUPS usa (CUPS_SERVER,
client.conf): um servidor central imprime assim na fila de cada loja.

Situação de saída: 0 impresso; 1 uso incorreto; 2 erro no banco de dados; 3 erro na
impressora; 4 dados inválidos (linha da lista, produto inexistente, código de barras
inválido com --recusar-barras-invalidas).
)");
}

QString TextoVersao() {
    return kPrograma + QStringLiteral(" ") + QStringLiteral(VORN_VERSAO);
}

TVornOpcoesLote LerOpcoes(const QStringList& Argumentos) {
    TVornOpcoesLote o;
    // Origens counts changes of origin, not mentions. "--lista a --lista b" counts 1, and the last
    // file wins. "--lista a --codigos 1 --lista b" counts 3 and is refused.
    int Origens = 0;
    // Remembers that --quantidade was given, since the default 1 cannot tell whether it was.
    bool TemQuantidade = false;
    const auto Origem = [&](TVornOpcoesLote::TOrigem Qual) {
        if (o.Origem != Qual) ++Origens;
        o.Origem = Qual;
    };

    struct TOpcao {
        const char* Nome;
        bool ComValor;
        std::function<void(const QString& Opcao, const QString& Valor)> Aplicar;
    };
    const TOpcao Opcoes[] = {
        {"--solicitacoes", false, [&](auto&, auto&) { Origem(TVornOpcoesLote::orSolicitacoes); }},
        {"--lista", true,
         [&](auto& Opcao, auto& v) {
             // An empty file name is refused. "-" passes here and means standard input.
             if (v.isEmpty()) throw EUsoLote(QStringLiteral("%1 espera um arquivo").arg(Opcao).toStdString());
             Origem(TVornOpcoesLote::orLista);
             o.Lista = v;
         }},
        {"--codigos", true,
         [&](auto& Opcao, auto& v) {
             Origem(TVornOpcoesLote::orCodigos);
             // A repeated --codigos replaces the earlier codes. Each comma-separated piece goes
             // through Inteiro, so "1, 2" is read as 1 and 2, and "1,,2" is refused for its empty
             // piece.
             o.Codigos.clear();
             for (const QString& Codigo : v.split(QLatin1Char(','))) {
                 const std::optional<int> c = Inteiro(Codigo);
                 if (!c)
                     throw EUsoLote(QStringLiteral("%1: '%2' não é um código interno")
                                        .arg(Opcao, Codigo.trimmed())
                                        .toStdString());
                 o.Codigos.push_back(*c);
             }
         }},
        {"--quantidade", true,
         [&](auto& Opcao, auto& v) {
             o.Quantidade = ValorInteiro(Opcao, v, 1);
             TemQuantidade = true;
         }},
        {"--porta", true,
         [&](auto& Opcao, auto& v) {
             // A blank port is refused, but the value is stored untrimmed.
             if (v.trimmed().isEmpty())
                 throw EUsoLote(QStringLiteral("%1 espera uma porta").arg(Opcao).toStdString());
             o.Porta = v;
         }},
        {"--modelo", true,
         [&](auto& Opcao, auto& v) {
             o.Modelo = ValorNomeado(Opcao, v, &LerModelo, "ppla, pplb, zpl, epl2 ou esc");
         }},
        {"--dpi", true,
         [&](auto& Opcao, auto& v) { o.DPI = ValorNomeado(Opcao, v, &LerDPI, "203, 300 ou 600"); }},
        {"--pagina-codigo", true,
         [&](auto& Opcao, auto& v) {
             o.PaginaDeCodigo =
                 ValorNomeado(Opcao, v, &LerPaginaCodigo, "437, 850, 852, 860, 1250, 1252 ou nenhuma");
         }},
        {"--temperatura", true,
         [&](auto& Opcao, auto& v) { o.Temperatura = ValorInteiro(Opcao, v, INT_MIN); }},
        {"--velocidade", true, [&](auto& Opcao, auto& v) { o.Velocidade = ValorInteiro(Opcao, v, INT_MIN); }},
        {"--avanco", true, [&](auto& Opcao, auto& v) { o.Avanco = ValorInteiro(Opcao, v, INT_MIN); }},
        {"--saida", true,
         [&](auto& Opcao, auto& v) {
             if (v.isEmpty()) throw EUsoLote(QStringLiteral("%1 espera um arquivo").arg(Opcao).toStdString());
             o.Saida = v;
         }},
        {"--visualizar", true,
         [&](auto& Opcao, auto& v) {
             if (v.isEmpty()) throw EUsoLote(QStringLiteral("%1 espera uma pasta").arg(Opcao).toStdString());
             o.Visualizar = v;
         }},
        {"--servidor", true,
         [&](auto& Opcao, auto& v) {
             if (v.trimmed().isEmpty())
                 throw EUsoLote(QStringLiteral("%1 espera um servidor").arg(Opcao).toStdString());
             // Unlike --porta, the server name is stored trimmed.
             o.Servidor = v.trimmed();
         }},
        {"--porta-banco", true,
         [&](auto& Opcao, auto& v) {
             // ValorInteiro already refuses anything below 1, so only the upper bound of a TCP
             // port is checked here.
             const int p = ValorInteiro(Opcao, v, 1);
             if (p > 65535)
                 throw EUsoLote(
                     QStringLiteral("%1: a porta %2 não existe (1 a 65535)").arg(Opcao, v).toStdString());
             o.PortaBanco = p;
         }},
        {"--configuracao", true,
         [&](auto& Opcao, auto& v) {
             if (v.isEmpty()) throw EUsoLote(QStringLiteral("%1 espera um arquivo").arg(Opcao).toStdString());
             o.Configuracao = v;
         }},
        {"--baixar-solicitacoes", false, [&](auto&, auto&) { o.BaixarSolicitacoes = true; }},
        {"--simular", false, [&](auto&, auto&) { o.Simular = true; }},
        {"--recusar-barras-invalidas", false, [&](auto&, auto&) { o.RecusarBarrasInvalidas = true; }},
        {"--ajuda", false, [&](auto&, auto&) { o.Ajuda = true; }},
        {"--help", false, [&](auto&, auto&) { o.Ajuda = true; }},
        {"-h", false, [&](auto&, auto&) { o.Ajuda = true; }},
        {"--version", false, [&](auto&, auto&) { o.Versao = true; }},
    };

    for (qsizetype i = 0; i < Argumentos.size(); ++i) {
        const QString& Arg = Argumentos[i];
        // "--" ends the options. No positional arguments exist, so anything after it is an error.
        if (Arg == QLatin1String("--")) {
            if (i + 1 < Argumentos.size())
                throw EUsoLote(
                    QStringLiteral("argumento inesperado: '%1'").arg(Argumentos[i + 1]).toStdString());
            break;
        }
        // Only arguments starting with "--" can carry "=value". "-h=x" is looked up whole and
        // reported as an unknown option.
        const qsizetype Igual = Arg.startsWith(QLatin1String("--")) ? Arg.indexOf(QLatin1Char('=')) : -1;
        const QString Nome = Igual >= 0 ? Arg.left(Igual) : Arg;
        const TOpcao* Achada = nullptr;
        for (const TOpcao& Opcao : Opcoes)
            if (Nome == QLatin1String(Opcao.Nome)) Achada = &Opcao;
        if (!Achada) {
            // An unknown word beginning with '-' is called an unknown option. A lone "-" or any
            // other word is a stray argument.
            if (Arg.startsWith(QLatin1Char('-')) && Arg.size() > 1)
                throw EUsoLote(QStringLiteral("opção desconhecida: '%1'").arg(Nome).toStdString());
            throw EUsoLote(QStringLiteral("argumento inesperado: '%1'").arg(Arg).toStdString());
        }
        QString Valor;
        // A value after "=" may be empty, and each option's own check decides whether to refuse
        // it. Without "=", the next argument is taken even when it starts with "-", so "--porta
        // --simular" sets the port to "--simular".
        if (Achada->ComValor) {
            if (Igual >= 0) {
                Valor = Arg.mid(Igual + 1);
            } else if (i + 1 < Argumentos.size()) {
                Valor = Argumentos[++i];
            } else {
                throw EUsoLote(QStringLiteral("%1 espera um valor").arg(Nome).toStdString());
            }
        } else if (Igual >= 0) {
            throw EUsoLote(QStringLiteral("%1 não leva valor").arg(Nome).toStdString());
        }
        Achada->Aplicar(Nome, Valor);
    }

    // Help and version skip the combination checks, but only after the loop, so an unknown option
    // still fails even alongside --help.
    if (o.Ajuda || o.Versao) return o;
    if (Origens == 0)
        throw EUsoLote("diga o que imprimir: --solicitacoes, --lista ARQUIVO ou --codigos COD[,COD...]");
    if (Origens > 1) throw EUsoLote("use só um de --solicitacoes, --lista e --codigos");
    if (TemQuantidade && o.Origem != TVornOpcoesLote::orCodigos)
        throw EUsoLote("--quantidade vale só para --codigos");
    if (o.BaixarSolicitacoes && o.Origem != TVornOpcoesLote::orSolicitacoes)
        throw EUsoLote("--baixar-solicitacoes vale só para --solicitacoes");
    // --porta and --saida both choose where the job goes, so only one of them is accepted.
    if (o.Porta && !o.Saida.isEmpty()) throw EUsoLote("use --porta ou --saida, não os dois");
    if (!o.Visualizar.isEmpty() && !o.Saida.isEmpty())
        throw EUsoLote("use --saida ou --visualizar, não os dois");
    return o;
}
