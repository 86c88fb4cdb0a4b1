/*
 * Runs one batch label print from the command line. It reads the list if there is one, finds the
 * settings file and connects to the database, then builds label records from the requests, the
 * product codes or the list, and prints nothing if any record failed. Next it reports each
 * product's findings, settles the printer settings, then composes and sends the job, simulates it,
 * writes it to a file, or composes it to a temporary file and draws pictures from that. It writes
 * a summary line and can mark the requests as done. Every failure is thrown as EFimLote with an
 * exit status, and the one catch at the end turns it into a message line and a return value.
 */
#include "tools/lote/VornLote.h"

#include "impressao/VornAvisosGondola.h"
#include "impressao/VornConfigImpressao.h"
#include "impressao/VornFormato.h"
#include "impressao/VornImpressaoGondola.h"
#include "impressao/VornProdutoEtiqueta.h"
#include "impressao/VornTexto.h"
#include "store/VornBancoDados.h"
#include "tools/lote/VornLoteLista.h"
#include "tools/lote/VornLoteProgresso.h"
#include "tools/lote/VornLoteVisualizar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// A failure that ends the run with its exit status; the message names what failed.
struct EFimLote {
    // The status ExecutarLote returns for this failure.
    TVornSaidaLote Saida;
    QString Mensagem;
};

// Flushing after each line lets a reader of the stream see each line as soon as it is written.
void Linha(std::ostream& s, const QString& Texto) {
    s << Texto.toStdString() << '\n';
    s.flush();
}

QString Milhares(qint64 n) {
    return FormatFloat(QStringLiteral("#,##0"), static_cast<double>(n));
}

// "1 etiqueta", "4.000 etiquetas".
QString Quantas(qint64 n, const char* Singular, const char* Plural) {
    // Only exactly 1 takes the singular, so 0 gives "0 linhas".
    return Milhares(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? Singular : Plural);
}

// "-" reads all of Entrada. With no stream the list is empty, and a file that cannot be opened is
// a usage error (slUso).
QByteArray LerArquivoLista(const QString& Arquivo, std::istream* Entrada) {
    if (Arquivo == QLatin1String("-")) {
        if (!Entrada) return {};
        const std::string Texto((std::istreambuf_iterator<char>(*Entrada)), std::istreambuf_iterator<char>());
        return QByteArray::fromStdString(Texto);
    }
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EFimLote{slUso,
                       QStringLiteral("não foi possível ler a lista %1: %2").arg(Arquivo, f.errorString())};
    return f.readAll();
}

// The label list and, for --solicitacoes, the requests it came from.
struct TListaLote {
    TVornListaEtiquetas Registros;
    std::vector<TVornSolicitacao> Solicitacoes;
    QStringList Erros; // invalid data, one line each
};

// Looks up products for MontarLista, remembering every search it has made.
class TMontagem {
public:
    explicit TMontagem(TVornBancoDados& Banco) : fBanco(Banco) {}

    // The product a search of the window finds: its first row, or none.
    std::optional<TVornProduto> Procurar(TVornTipoProcura Procura, const QString& Chave) {
        // Keying on the search type too keeps the same text searched by code and by bar code as
        // separate entries.
        const auto Chave2 = std::make_pair(Procura, Chave);
        // Misses are cached as well, so a missing product is queried only once.
        if (const auto i = fAchados.find(Chave2); i != fAchados.end()) return i->second;
        QSqlQuery q;
        switch (Procura) {
        case tpCodigoInterno:
            q = fBanco.ProdutoPorCodigo(Chave);
            break;
        case tpCodigoBarras:
            q = fBanco.ProdutoPorBarras(SoNumeros(Chave));
            break;
        case tpReferencia:
            q = fBanco.ProdutoPorReferencia(Chave);
            break;
        }
        std::optional<TVornProduto> p;
        // Only the first row is read; any further rows are ignored.
        if (q.first()) p = LerProduto(q);
        fAchados.emplace(Chave2, p);
        return p;
    }

private:
    TVornBancoDados& fBanco;
    // One search per product and search, however many rows name it.
    std::map<std::pair<TVornTipoProcura, QString>, std::optional<TVornProduto>> fAchados;
};

// Builds the records from the chosen origin and gathers every fault instead of stopping at the
// first one.
TListaLote MontarLista(const TVornOpcoesLote& o, TVornBancoDados& Banco, const TVornLista& Arquivo) {
    TListaLote l;
    TMontagem m(Banco);
    switch (o.Origem) {
    case TVornOpcoesLote::orSolicitacoes: {
        QSqlQuery q = Banco.EtiquetasSolicitadas();
        while (q.next())
            l.Solicitacoes.push_back(
                {q.value(QStringLiteral("codprod")).toInt(), q.value(QStringLiteral("quantidade")).toInt()});
        // The request rows are all read, and the result released, before any product query runs.
        q.finish();
        // As the requests window imports them: each request's product searched by its internal code.
        for (const TVornSolicitacao& s : l.Solicitacoes) {
            const std::optional<TVornProduto> p = m.Procurar(tpCodigoInterno, QString::number(s.CodProd));
            if (!p) {
                l.Erros
                    << QStringLiteral("solicitação do produto %1: o produto não existe mais").arg(s.CodProd);
                continue;
            }
            // Each request gives kEtiquetasPorSolicitacao labels; the quantity read above is not
            // used for the count.
            l.Registros.push_back(RegistroEtiqueta(*p, PrecoDoProduto(p->Punit), kEtiquetasPorSolicitacao));
        }
        break;
    }
    case TVornOpcoesLote::orCodigos:
        for (int Codigo : o.Codigos) {
            const std::optional<TVornProduto> p = m.Procurar(tpCodigoInterno, QString::number(Codigo));
            if (!p) {
                l.Erros << QStringLiteral("produto %1 não encontrado").arg(Codigo);
                continue;
            }
            // A code given twice gives two records, but only one query.
            l.Registros.push_back(RegistroEtiqueta(*p, PrecoDoProduto(p->Punit), o.Quantidade));
        }
        break;
    case TVornOpcoesLote::orLista: {
        // The lines' own faults and the products not found, in line order.
        std::map<int, QString> Erros;
        for (const TVornErroLista& e : Arquivo.Erros)
            Erros[e.Linha] = e.Mensagem;
        for (const TVornItemLista& Item : Arquivo.Itens) {
            // The search uses the trimmed key, while the message shows the key as written.
            const std::optional<TVornProduto> p = m.Procurar(Item.Procura, Item.Chave.trimmed());
            if (!p) {
                Erros[Item.Linha] =
                    QStringLiteral("nenhum produto com %1 '%2'").arg(NomeColuna(Item.Procura), Item.Chave);
                continue;
            }
            l.Registros.push_back(
                RegistroEtiqueta(*p, Item.Preco ? *Item.Preco : PrecoDoProduto(p->Punit), Item.Quantidade));
        }
        for (const auto& [Numero, Mensagem] : Erros)
            l.Erros << QStringLiteral("linha %1: %2").arg(Numero).arg(Mensagem);
        break;
    }
    case TVornOpcoesLote::orNenhuma:
        // No origin gives an empty list, which ExecutarLote reports as nothing to print.
        break;
    }
    return l;
}

// The server: --servidor, else the first line of the connection file beside the program or the
// system-wide one, else the local machine (as the window's first search does without a file).
QString Servidor(const TVornOpcoesLote& o, const TVornAmbienteLote& a) {
    if (!o.Servidor.isEmpty()) return o.Servidor;
    const QString Local = QDir(a.PastaPrograma).filePath(QStringLiteral("sys.txt"));
    const QString Arquivo = QFileInfo::exists(Local) ? Local : ArquivoConexaoSistema();
    // With neither connection file present, the local address is used; a file that fails to read
    // ends the run with slBanco.
    if (!QFileInfo::exists(Arquivo)) return QStringLiteral("127.0.0.1");
    try {
        return LerServidor(Arquivo);
    } catch (const std::exception& e) {
        throw EFimLote{slBanco, QString::fromUtf8(e.what())};
    }
}

// The settings file's and the command line's printer settings. A port that cannot be told throws
// EFimLote (slImpressora), unless PortaOpcional: then the port stays empty and Aviso says why.
TVornConfigImpressao ConfigImpressora(const TVornOpcoesLote& o, const QString& ArquivoIni, TVornETQ& ETQ,
                                      bool PortaOpcional, QString& Aviso) {
    // Command-line values override the stored ones, and settings missing from both keep
    // TVornConfigImpressao's defaults.
    const TVornAlinhamento Ini = LerAlinhamento(ArquivoIni);
    TVornConfigImpressao c;
    c.Temperatura = o.Temperatura.value_or(Ini.Temperatura);
    // A stored position outside the model list selects none, as in the window.
    c.Modelo = o.Modelo.value_or(static_cast<TVornETQModelo>(
        static_cast<uint8_t>(Ini.Modelo >= etqNenhum && Ini.Modelo <= etqEscLabel ? Ini.Modelo : -1)));
    if (o.DPI) c.DPI = *o.DPI;
    if (o.PaginaDeCodigo) c.PaginaDeCodigo = *o.PaginaDeCodigo;
    if (o.Velocidade) c.Velocidade = *o.Velocidade;
    c.Avanco = o.Avanco.value_or(InteiroOu(Ini.Avanco, 0));
    // --saida wins over --porta. Its path is made absolute here, against the current directory.
    if (!o.Saida.isEmpty()) {
        c.Porta = (QStringLiteral("FILE:") + QFileInfo(o.Saida).absoluteFilePath()).toStdString();
    } else if (o.Porta) {
        c.Porta = o.Porta->trimmed().toStdString();
    } else {
        // The stored port is a position in the list of ports this machine offers, as at the window's start.
        const QStringList Portas = PortasEncontradas(ETQ.Device());
        // For example, position 3 stored on a machine that offers 2 ports gives the warning and
        // leaves the port empty.
        if (Ini.Porta < 0 || Ini.Porta >= Portas.size())
            Aviso =
                QStringLiteral("Porta não definida: %1 guarda a porta na posição %2 da lista de portas, e "
                               "esta máquina oferece %3; use --porta")
                    .arg(ArquivoIni)
                    .arg(Ini.Porta)
                    .arg(Portas.size());
        else
            c.Porta = Portas[Ini.Porta].toStdString();
    }
    // Covers an empty port from any branch, such as a --porta of only spaces.
    if (c.Porta.empty() && Aviso.isEmpty()) Aviso = QStringLiteral("Porta não definida");
    // When PortaOpcional is set, the settings come back with an empty port and the caller decides
    // what to report.
    if (!Aviso.isEmpty() && !PortaOpcional) throw EFimLote{slImpressora, Aviso};
    return c;
}

} // namespace

// Returns slImpresso on success, and the thrown status otherwise.
TVornSaidaLote ExecutarLote(const TVornOpcoesLote& o, const TVornAmbienteLote& a, std::ostream& Saida,
                            std::ostream& Erros) {
    QElapsedTimer Relogio;
    Relogio.start();
    try {
        // The list file first: a file that cannot be read is reported before anything is connected.
        TVornLista Arquivo;
        // The list file is read only for the list origin.
        if (o.Origem == TVornOpcoesLote::orLista) Arquivo = LerLista(LerArquivoLista(o.Lista, a.Entrada));

        const QString ArquivoIni =
            !o.Configuracao.isEmpty() ? o.Configuracao
                                      : ArquivoConfiguracao(a.PastaPrograma, QStringLiteral("etiquetas.ini"));
        // Only an explicitly given settings file must exist; the default path is not checked here.
        if (!o.Configuracao.isEmpty() && !QFileInfo(o.Configuracao).isFile())
            throw EFimLote{slUso,
                           QStringLiteral("o arquivo de configurações %1 não existe").arg(o.Configuracao)};

        TVornConfigConexao Conexao = LerConfigConexao(ArquivoIni);
        if (o.PortaBanco) Conexao.Porta = *o.PortaBanco;
        const QString Host = Servidor(o, a);
        TVornBancoDados Banco(Conexao);
        try {
            Banco.ConectarServidor(Host);
        } catch (const std::exception& e) {
            throw EFimLote{slBanco,
                           QStringLiteral("Não foi possível conectar ao banco de dados em %1, porta %2: %3")
                               .arg(Host)
                               .arg(Conexao.Porta)
                               .arg(QString::fromUtf8(e.what()))};
        }

        TListaLote Lista;
        try {
            // Any exception while building the list is reported as a database failure.
            Lista = MontarLista(o, Banco, Arquivo);
        } catch (const std::exception& e) {
            throw EFimLote{slBanco, QStringLiteral("Banco de dados: %1").arg(QString::fromUtf8(e.what()))};
        }
        // Every fault is printed, then the run stops. Two bad lines end with "Nada foi impresso: 2
        // linhas com dados inválidos".
        if (!Lista.Erros.isEmpty()) {
            for (const QString& e : Lista.Erros)
                Linha(Erros, e);
            throw EFimLote{slDados, QStringLiteral("Nada foi impresso: %1 com dados inválidos")
                                        .arg(Quantas(Lista.Erros.size(), "linha", "linhas"))};
        }

        qint64 Total = 0;
        std::set<int> Produtos;
        // Only positive quantities count. Records (10, 3), (10, 2) and (11, 0) give Total 5 from 1
        // product.
        for (const TVornRegistroEtiqueta& r : Lista.Registros)
            if (const int n = r.QTIMPRESSAO.value_or(0); n > 0) {
                Total += n;
                Produtos.insert(r.CODPROD);
            }
        if (Total == 0) {
            // A scheduled run with nothing to do prints nothing: no blank label on the printer.
            Linha(Saida, QStringLiteral("Nenhuma etiqueta a imprimir"));
            return slImpresso;
        }

        TVornETQ ETQ;
        // A simulation composes for the printer's language and sends to nothing: it needs no port.
        QString SemPorta;
        const bool Visualizar = !o.Visualizar.isEmpty();
        // A port is optional when simulating or previewing. The warning is printed only when
        // simulating, because a preview replaces the port anyway.
        TVornConfigImpressao Config = ConfigImpressora(o, ArquivoIni, ETQ, o.Simular || Visualizar, SemPorta);
        if (!SemPorta.isEmpty() && !Visualizar) Linha(Erros, SemPorta);
        // What the window warns of, per product: an element outside the label (the size the settings
        // file gives the preview), a bar code that is empty or that a scanner would not read.
        int Invalidos = 0;
        {
            const TVornTamanhoEtiqueta Tamanho = LerAlinhamento(ArquivoIni).Tamanho;
            const TVornImpressoraGondola Impressora{Config.Modelo, Config.DPI, Config.MargemEsquerda};
            std::set<std::pair<int, QString>> Vistos;
            for (const TVornRegistroEtiqueta& r : Lista.Registros) {
                // Each product and bar code pair is checked once, and records with no labels are
                // skipped.
                if (r.QTIMPRESSAO.value_or(0) <= 0 || !Vistos.insert({r.CODPROD, r.BARRAS}).second) continue;
                for (const TVornAvisoEtiqueta& a : AvisosGondola(r, Impressora, Tamanho)) {
                    // Every finding is printed, but only invalid bar codes count toward --recusar
                    // refusal.
                    if (a.Tipo == avBarrasInvalido) ++Invalidos;
                    Linha(Erros, QStringLiteral("produto %1 (%2): %3")
                                     .arg(QString::number(r.CODPROD), r.DESCRICAO,
                                          QString::fromStdString(a.Mensagem)));
                }
            }
        }
        if (Invalidos > 0 && o.RecusarBarrasInvalidas)
            throw EFimLote{slDados, QStringLiteral("Nada foi impresso: %1 com código de barras inválido")
                                        .arg(Quantas(Invalidos, "produto", "produtos"))};
        // Taken before a simulation replaces the port with "NULL", so the messages name the
        // configured port.
        QString Porta = QString::fromStdString(Config.Porta);
        if (o.Simular) Config.Porta = "NULL";
        // The pictures are drawn from the job itself, composed into a file of its own.
        QTemporaryDir PastaJob;
        const QString ArquivoJob = PastaJob.filePath(QStringLiteral("etiquetas.prn"));
        if (Visualizar) {
            if (!PastaJob.isValid())
                throw EFimLote{slImpressora, QStringLiteral("não foi possível criar uma pasta temporária")};
            Config.Porta = (QStringLiteral("FILE:") + ArquivoJob).toStdString();
        }
        TVornEtiquetasImpressao Etiquetas;
        try {
            AtivarVornETQ(ETQ, Config);
            // For a real send, the port reported is the one ETQ gives back after it is switched
            // on.
            if (!o.Simular && !Visualizar) Porta = QString::fromStdString(ETQ.Porta());
            TVornProgressoLote Progresso(Erros, a.ProgressoAposMs, a.ErrosNoTerminal);
            TVornControleImpressao Controle;
            Controle.AoAndar = [&Progresso](const TVornAndamentoImpressao& p) { Progresso.Andou(p); };
            ImprimirGondolas(ETQ, Lista.Registros, Config.Avanco, Etiquetas, Controle);
        } catch (const EVornImpressaoInterrompida& e) {
            // How far it got, in labels: the printer printed those, a new run would print them again.
            const TVornAndamentoImpressao& p = e.Andamento();
            throw EFimLote{slImpressora,
                           QStringLiteral("Impressora %1: %2 (impressora recebeu %3 de %4)")
                               .arg(Porta, QString::fromUtf8(e.what()), Milhares(p.Recebidas),
                                    Quantas(static_cast<qint64>(p.Total), "etiqueta", "etiquetas"))};
        } catch (const std::exception& e) {
            throw EFimLote{slImpressora,
                           QStringLiteral("Impressora %1: %2").arg(Porta, QString::fromUtf8(e.what()))};
        }

        TVornVisualizacaoLote Desenhadas;
        if (Visualizar) {
            // The composed job is read back from the temporary file and drawn into the
            // --visualizar folder.
            QFile Job(ArquivoJob);
            if (!Job.open(QIODevice::ReadOnly))
                throw EFimLote{slImpressora, QStringLiteral("não foi possível ler o trabalho composto")};
            try {
                Desenhadas =
                    VisualizarJob(Job.readAll().toStdString(), ETQ.Modelo(), Config.DPI, o.Visualizar, Erros);
            } catch (const std::exception& e) {
                throw EFimLote{slImpressora,
                               QStringLiteral("Visualização: %1").arg(QString::fromUtf8(e.what()))};
            }
        }
        // Elapsed milliseconds shown in seconds with one decimal place.
        const QString Segundos = FormatFloat(QStringLiteral("0.0"), Relogio.elapsed() / 1000.0);
        const QString Quanto = Quantas(Total, "etiqueta", "etiquetas") + QStringLiteral(" de ") +
                               Quantas(static_cast<qint64>(Produtos.size()), "produto", "produtos");
        // The verb follows Total: 1 label takes the singular, "1 etiqueta de 1 produto enviada".
        const bool Uma = Total == 1;
        // The summary wording is chosen in this order: preview, then simulation, then output file,
        // then port.
        if (Visualizar)
            Linha(Saida,
                  QStringLiteral("%1 %2 em %3 em %4 s%5")
                      .arg(Quanto, Uma ? "desenhada" : "desenhadas", QDir(o.Visualizar).absolutePath(),
                           Segundos,
                           Desenhadas.ComAvisos == 0
                               ? QString()
                               : QStringLiteral("; %1 com avisos").arg(Milhares(Desenhadas.ComAvisos))));
        else if (o.Simular)
            Linha(Saida, QStringLiteral("%1 %2 em %3 s; nada foi enviado%4 (simulação)")
                             .arg(Quanto, Uma ? "composta" : "compostas", Segundos,
                                  Porta.isEmpty() ? QString() : QStringLiteral(" para ") + Porta));
        else if (!o.Saida.isEmpty())
            Linha(Saida, QStringLiteral("%1 %2 no arquivo %3 em %4 s")
                             .arg(Quanto, Uma ? "gravada" : "gravadas", QFileInfo(o.Saida).absoluteFilePath(),
                                  Segundos));
        else
            Linha(Saida, QStringLiteral("%1 %2 para %3 em %4 s")
                             .arg(Quanto, Uma ? "enviada" : "enviadas", Porta, Segundos));

        // Requests are marked done only after a real send; a simulation or a preview still returns
        // success.
        if (o.BaixarSolicitacoes) {
            if (o.Simular || Visualizar) {
                Linha(Saida, o.Simular ? QStringLiteral("Simulação: nenhuma solicitação foi baixada")
                                       : QStringLiteral("Visualização: nenhuma solicitação foi baixada"));
                return slImpresso;
            }
            int Baixadas = 0;
            try {
                // Outside the requests origin, Solicitacoes is empty, so this gives 0 and nothing
                // counts as missing.
                Baixadas = Banco.BaixarSolicitacoes(Lista.Solicitacoes);
            } catch (const std::exception& e) {
                throw EFimLote{slBanco,
                               QStringLiteral("As etiquetas foram impressas, mas as solicitações não foram "
                                              "baixadas: %1")
                                   .arg(QString::fromUtf8(e.what()))};
            }
            QString Texto = Quantas(Baixadas, "solicitação baixada", "solicitações baixadas");
            // Another program may have taken a request off the table while the labels printed.
            if (const auto Faltaram = static_cast<int>(Lista.Solicitacoes.size()) - Baixadas; Faltaram > 0)
                Texto += Faltaram == 1
                             ? QStringLiteral(" (1 já não estava na tabela)")
                             : QStringLiteral(" (%1 já não estavam na tabela)").arg(Milhares(Faltaram));
            Linha(Saida, Texto);
        }
        return slImpresso;
    } catch (const EFimLote& f) {
        Linha(Erros, f.Mensagem);
        return f.Saida;
    }
}
