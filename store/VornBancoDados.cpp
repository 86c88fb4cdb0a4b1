#include "store/VornBancoDados.h"

#include "store/VornCodigoInterno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::runtime_error Erro(const QString& Mensagem) {
    return std::runtime_error(Mensagem.toStdString());
}

// Errors after which the server no longer holds this session: the next statement must reconnect.
// 1153 (a value bigger than the server's max_allowed_packet) is one of them: the server drops the
// session after refusing the packet.
bool ConexaoPerdida(const QSqlError& Erro) {
    static const QStringList kCodigos = {"2006", "2013", "2055", "1927", "4031", "1153"};
    return kCodigos.contains(Erro.nativeErrorCode());
}

QString TextoErro(const QSqlError& Erro) {
    QString Texto = Erro.databaseText().trimmed();
    if (Texto.isEmpty()) Texto = Erro.driverText().trimmed();
    if (Texto.isEmpty()) Texto = QStringLiteral("Erro no banco de dados");
    return Texto;
}

// The statements, line by line as the store has always run them; "?" marks a bound value.
const QString kProdutoPorCodigo = QStringLiteral("select * from cadprod where codprod=?");

const QString kProdutoPorBarras =
    QStringLiteral("select * from cadprod\n"
                   "left join codbarras on cadprod.codprod = codbarras.codprod\n"
                   " where (cadprod.ean13=?\n"
                   " or codbarras.codbarras = ?)\n"
                   " and cadprod.Excluido='N'\n"
                   " and cadprod.foradelinha='N'\n"
                   " LIMIT 1");

const QString kProdutoPorReferencia = QStringLiteral("select * from cadprod where referencia = ?");

const QString kEmpresa = QStringLiteral("select fantasia,cnpj from cadempresa limit 1");

const QString kParametros = QStringLiteral("select * from cadparametos");

// The counter of the first parameters row (the table's own order, as the parameters statement reads
// it), locked until the transaction ends, and the same row advanced by one.
const QString kContadorBloqueado = QStringLiteral("select BarrasAtual from cadparametos limit 1 for update");
const QString kAvancarContador = QStringLiteral("update cadparametos set BarrasAtual=BarrasAtual+1 limit 1");
const QString kProdutoBloqueado = QStringLiteral("select codprod from cadprod where codprod=? for update");

const QString kGravarCodigoBarras = QStringLiteral("update cadprod set ean13=?\n"
                                                   "where codprod=?");

// Only the columns the product search shows and imports. Products of equal description come by code,
// so that a list read in parts (its first rows, then those after the last one read) has neither gaps
// nor repeats. The order's "codprod+0" is an expression on purpose: with a limit, the server would
// otherwise walk the description index and look up every product until enough match, which for a
// text few products match is several times slower than reading the table once and keeping the first.
const QString kProdutosPorDescricao =
    QStringLiteral("select codprod, descricao, ean13, qtestoque from cadprod\n"
                   " where descricao like ?\n"
                   "%1\n"
                   "%2"
                   " order by descricao, codprod+0%3");
// The first rows of a keystroke's search: the codes come from an index that holds the description and
// the code in this order (and, for a filter box, the columns it tests), so the server walks that index
// in the list's order and stops as soon as it has enough, instead of sorting every product that
// matches (most of the store, for a first letter); the four columns of those rows come afterwards.
// Without a filter any index on the description does (it holds the code too); with one, only the
// store's search index (IndiceBusca), named here so that the server walks that one: without it the
// filters would need a product row for each index entry, and for a text few products match the list
// statement above (the table read once, the matches sorted) is cheaper. The filters come before the
// description's pattern, which costs most to test: an entry they leave out is not matched at all.
const QString kPrimeirosProdutos = QStringLiteral("select p.codprod, p.descricao, p.ean13, p.qtestoque from\n"
                                                  " (select codprod from cadprod%1\n"
                                                  "  where %2descricao like ?\n"
                                                  "  order by descricao, codprod limit %3) k\n"
                                                  " join cadprod p on p.codprod = k.codprod\n"
                                                  " order by p.descricao, p.codprod");
const QString kDepoisDoProduto = QStringLiteral(" and (descricao > ? or (descricao = ? and codprod > ?))\n");
const QString kFiltroSemCodigoBarras = QStringLiteral(" and (ean13 is null or ean13='' ) ");
const QString kFiltroComEstoque = QStringLiteral(" and qtestoque>0 ");
const QString kPrimeirosSemCodigoBarras = QStringLiteral("(ean13 is null or ean13='') and ");
const QString kPrimeirosComEstoque = QStringLiteral("qtestoque>0 and ");

const QString kNotasEntrada =
    QStringLiteral("select  nfentradas.numtransent, nfentradas.codfornec, nfentradas.dtentrada,\n"
                   "cadfornec.fornecedor , cadfornec.fantasia, nfentradas.vltotalnf\n"
                   "from nfentradas,cadfornec\n"
                   "where nfentradas.codfornec= cadfornec.codfornec\n"
                   "AND nfentradas.dtentrada BETWEEN ? and ?\n"
                   "AND (cadfornec.fornecedor LIKE ? OR cadfornec.fantasia LIKE ?)\n"
                   "ORDER BY nfentradas.dtentrada");

const QString kItensNota = QStringLiteral("select codprod, qtent FROM nfentradasitens \n"
                                          " where numtransent=?");

const QString kEtiquetasSolicitadas =
    QStringLiteral("select  cadprod.codprod, cadprod.descricao, cadprod.punit, etiquetas.quantidade , "
                   "cadprod.ean13\n"
                   "from etiquetas, cadprod\n"
                   "where etiquetas.codprod = cadprod.codprod\n"
                   "and cadprod.descricao <> ''\n"
                   "and etiquetas.quantidade > 0\n"
                   "order by 2");

// One request of those read: another row equal to it, recorded since, is a request of its own.
const QString kBaixarSolicitacao =
    QStringLiteral("delete from etiquetas where codprod=? and quantidade=? limit 1");

// The period's days as bare eight-digit numbers, year, month and day run together.
qlonglong DiaComoNumero(const QDate& Dia) {
    return qlonglong(Dia.year()) * 10000 + Dia.month() * 100 + Dia.day();
}

} // namespace

QString ArquivoConexaoLocal() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sys.txt"));
}

QString ArquivoConexaoSistema() {
    return QStringLiteral("/etc/etiquetas/sys.txt");
}

QString ArquivoSenhaPadrao() {
    return QStringLiteral("/etc/etiquetas/senha.cnf");
}

QString LerServidor(const QString& Arquivo) {
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(Arquivo, f.errorString()));
    QByteArray Linha;
    char c;
    while (f.getChar(&c) && c != '\n' && c != '\r')
        Linha.append(c);
    return DeWindows1252(Linha);
}

namespace {

// A file descriptor closed when it goes out of scope.
class TDescritor {
public:
    explicit TDescritor(int Fd) : fFd(Fd) {}
    ~TDescritor() {
        if (fFd >= 0) ::close(fFd);
    }
    TDescritor(const TDescritor&) = delete;
    TDescritor& operator=(const TDescritor&) = delete;
    int Fd() const { return fFd; }

private:
    int fFd;
};

constexpr qint64 kMaximoArquivoSenha = 64 * 1024;

QString Modo(mode_t m) {
    return QStringLiteral("%1").arg(m & 07777, 4, 8, QLatin1Char('0'));
}

// The option file's bytes, or the reason it is refused. The folder is opened and checked first and the
// file opened once, relative to that folder and without following a link; every check looks at what
// was opened, so nothing can be swapped in between a check and the read. A FIFO or a device is never
// waited on (O_NONBLOCK), and no more than kMaximoArquivoSenha bytes are ever read.
// Lido is false (and the reason empty) when the file does not exist.
QByteArray LerArquivoSenha(const QString& Arquivo, bool& Lido, QString& Motivo) {
    Lido = false;
    const QFileInfo Info(Arquivo);
    const QByteArray NomePasta = QFile::encodeName(Info.path());
    const QByteArray Nome = QFile::encodeName(Info.fileName());
    const uid_t Usuario = ::geteuid();
    auto Recusar = [&](const QString& Porque) {
        Motivo = Porque;
        return QByteArray();
    };

    TDescritor Pasta(::open(NomePasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Pasta.Fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return Recusar(QStringLiteral("não foi possível abrir a pasta %1 (%2)")
                           .arg(Info.path(), QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat stPasta {};
    if (::fstat(Pasta.Fd(), &stPasta) != 0)
        return Recusar(QStringLiteral("não foi possível examinar a pasta %1").arg(Info.path()));
    // Whoever may write the folder may replace the file in it: only its owner, who must be root or the
    // user who runs the program. A sticky bit does not make such a folder safe.
    if (stPasta.st_uid != 0 && stPasta.st_uid != Usuario)
        return Recusar(QStringLiteral("a pasta %1 pertence a outro usuário (uid %2)")
                           .arg(Info.path())
                           .arg(stPasta.st_uid));
    if ((stPasta.st_mode & 022) != 0)
        return Recusar(QStringLiteral("a pasta %1 pode ser alterada por outros usuários (modo %2)")
                           .arg(Info.path(), Modo(stPasta.st_mode)));

    TDescritor f(
        ::openat(Pasta.Fd(), Nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (f.Fd() < 0) {
        if (errno == ENOENT) return {};
        if (errno == ELOOP) return Recusar(QStringLiteral("é um link simbólico; indique o próprio arquivo"));
        return Recusar(QStringLiteral("não foi possível abri-lo (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat st {};
    if (::fstat(f.Fd(), &st) != 0) return Recusar(QStringLiteral("não foi possível examiná-lo"));
    if (!S_ISREG(st.st_mode)) return Recusar(QStringLiteral("não é um arquivo comum"));
    if (st.st_uid != Usuario)
        return Recusar(
            QStringLiteral("pertence a outro usuário (uid %1), não a quem executa o programa (uid %2)")
                .arg(st.st_uid)
                .arg(Usuario));
    if ((st.st_mode & 077) != 0)
        return Recusar(
            QStringLiteral("pode ser lido ou alterado por outros usuários (modo %1); use chmod 600")
                .arg(Modo(st.st_mode)));
    if (st.st_size > kMaximoArquivoSenha) return Recusar(QStringLiteral("tem mais de 64 KB"));

    // The size may still grow while it is read: the limit holds for the read itself too.
    QByteArray Bytes(kMaximoArquivoSenha + 1, Qt::Uninitialized);
    qint64 Total = 0;
    while (Total < Bytes.size()) {
        const ssize_t n = ::read(f.Fd(), Bytes.data() + Total, static_cast<size_t>(Bytes.size() - Total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return Recusar(QStringLiteral("não foi possível lê-lo (%1)")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0) break;
        Total += n;
    }
    if (Total > kMaximoArquivoSenha) return Recusar(QStringLiteral("tem mais de 64 KB"));
    Bytes.truncate(Total);
    Lido = true;
    return Bytes;
}

} // namespace

QString LerSenhaArquivoOpcoes(const QString& Arquivo, QString* Recusado) {
    if (Recusado) Recusado->clear();
    bool Lido = false;
    QString Motivo;
    const QByteArray Conteudo = LerArquivoSenha(Arquivo, Lido, Motivo);
    if (!Motivo.isEmpty()) {
        if (Recusado) *Recusado = QStringLiteral("Arquivo de senha %1 recusado: %2").arg(Arquivo, Motivo);
        return {};
    }
    if (!Lido) return {};

    // The option file's own rules: [group] lines, key=value with optional blanks around '=', a value
    // in quotes may hold '#' and backslash escapes, otherwise '#' starts a comment; the last key wins.
    QString Senha;
    bool NoCliente = false;
    for (const QByteArray& Bruta : Conteudo.split('\n')) {
        const QString Linha = QString::fromUtf8(Bruta).trimmed();
        if (Linha.isEmpty() || Linha.startsWith('#') || Linha.startsWith(';')) continue;
        if (Linha.startsWith('[')) {
            NoCliente = Linha.section(']', 0, 0).mid(1).trimmed() == QLatin1String("client");
            continue;
        }
        if (!NoCliente) continue;
        const qsizetype Igual = Linha.indexOf('=');
        if (Igual < 0 || Linha.left(Igual).trimmed() != QLatin1String("password")) continue;
        const QString Valor = Linha.mid(Igual + 1).trimmed();
        QString Lido;
        if (!Valor.isEmpty() && (Valor[0] == '"' || Valor[0] == '\'')) {
            const QChar Aspa = Valor[0];
            for (qsizetype i = 1; i < Valor.size() && Valor[i] != Aspa; ++i) {
                if (Valor[i] == '\\' && i + 1 < Valor.size()) {
                    const QChar e = Valor[++i];
                    Lido.append(e == 'n' ? QChar('\n') : e == 't' ? QChar('\t') : e == 's' ? QChar(' ') : e);
                } else {
                    Lido.append(Valor[i]);
                }
            }
        } else {
            Lido = Valor.section('#', 0, 0).trimmed();
        }
        Senha = Lido;
    }
    return Senha;
}

TVornProduto LerProduto(const QSqlQuery& q) {
    TVornProduto p;
    p.CodProd = q.value(QStringLiteral("codprod")).toInt();
    p.Descricao = q.value(QStringLiteral("descricao")).toString();
    p.Ean13 = q.value(QStringLiteral("ean13")).toString();
    p.Referencia = q.value(QStringLiteral("Referencia")).toString();
    p.Punit = q.value(QStringLiteral("punit")).toDouble();
    return p;
}

TVornConfigConexao LerConfigConexao(const QString& ArquivoIni) {
    TVornConfigConexao Config;
    QString ArquivoSenha = ArquivoSenhaPadrao();
    if (QFileInfo::exists(ArquivoIni)) {
        QSettings Ini(ArquivoIni, QSettings::IniFormat);
        Ini.beginGroup(QStringLiteral("Conexao"));
        bool ok = false;
        const int Porta = Ini.value(QStringLiteral("Porta"), Config.Porta).toInt(&ok);
        if (ok && Porta > 0 && Porta < 65536) Config.Porta = Porta;
        Config.Usuario = Ini.value(QStringLiteral("Usuario"), Config.Usuario).toString();
        Config.Banco = Ini.value(QStringLiteral("Banco"), Config.Banco).toString();
        Config.SenhaAlternativa =
            Ini.value(QStringLiteral("SenhaAlternativa"), Config.SenhaAlternativa).toString();
        ArquivoSenha = Ini.value(QStringLiteral("ArquivoSenha"), ArquivoSenha).toString();
        if (Ini.contains(QStringLiteral("Senha")))
            qWarning("%s: the key Senha of [Conexao] is ignored; the first-attempt password comes from "
                     "ETIQUETAS_SENHA_BANCO or from the option file named by ArquivoSenha",
                     qUtf8Printable(ArquivoIni));
    }
    if (qEnvironmentVariableIsSet("ETIQUETAS_SENHA_BANCO")) {
        Config.Senha = qEnvironmentVariable("ETIQUETAS_SENHA_BANCO");
    } else {
        QString Recusado;
        Config.Senha = LerSenhaArquivoOpcoes(ArquivoSenha, &Recusado);
        if (!Recusado.isEmpty()) qWarning("%s", qUtf8Printable(Recusado));
    }
    return Config;
}

TVornBancoDados::TVornBancoDados(TVornConfigConexao Config) : fConfig(std::move(Config)) {
    static std::atomic<int> Proxima{1};
    fSenhaAtual = fConfig.Senha;
    fNomeConexao = QStringLiteral("etiquetas-%1").arg(Proxima++);
    fDb = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), fNomeConexao);
}

TVornBancoDados::~TVornBancoDados() {
    fDb.close();
    fDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(fNomeConexao);
}

void TVornBancoDados::SetConfig(const TVornConfigConexao& Config) {
    fConfig = Config;
    fSenhaAtual = fConfig.Senha;
}

TVornInicioConexao TVornBancoDados::IniciarConexao(const QString& ArquivoLocal,
                                                   const QString& ArquivoSistema) {
    const QString Arquivo = QFileInfo::exists(ArquivoLocal) ? ArquivoLocal : ArquivoSistema;
    if (!QFileInfo::exists(Arquivo)) return icSemArquivo;
    const QString Servidor = LerServidor(Arquivo);
    try {
        ConectarServidor(Servidor);
        return icConectado;
    } catch (const std::runtime_error&) {
    }
    return icFalhou;
}

void TVornBancoDados::ConectarServidor(const QString& Servidor) {
    Desconectar();
    fConfig.Servidor = Servidor;
    fSenhaAtual = fConfig.Senha;
    try {
        Conectar();
        return;
    } catch (const std::runtime_error&) {
    }
    fSenhaAtual = fConfig.SenhaAlternativa;
    Conectar();
}

bool TVornBancoDados::Conectado() const {
    return fDb.isOpen();
}

void TVornBancoDados::Conectar() {
    fDb.close();
    fIndiceBusca.reset();
    fDb.setHostName(fConfig.Servidor);
    fDb.setPort(fConfig.Porta);
    fDb.setUserName(fConfig.Usuario);
    fDb.setPassword(fSenhaAtual);
    fDb.setDatabaseName(fConfig.Banco);
    fDb.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!fDb.open()) {
        const QSqlError e = fDb.lastError();
        fDb.close();
        throw Erro(TextoErro(e));
    }
}

void TVornBancoDados::Desconectar() {
    fDb.close();
    fIndiceBusca.reset();
}

void TVornBancoDados::Falhou(const QSqlError& e) {
    if (ConexaoPerdida(e)) fDb.close();
    // 1176: an index a statement names is gone (dropped while connected); look for it again.
    if (e.nativeErrorCode() == QLatin1String("1176")) fIndiceBusca.reset();
    throw Erro(TextoErro(e));
}

QSqlQuery TVornBancoDados::Executar(const QString& Sql, const QVariantList& Valores,
                                    QSql::NumericalPrecisionPolicy Precisao) {
    if (!Conectado()) Conectar();
    QSqlQuery q(fDb);
    q.setNumericalPrecisionPolicy(Precisao);
    if (!q.prepare(Sql)) Falhou(q.lastError());
    for (const QVariant& v : Valores)
        q.addBindValue(v);
    if (!q.exec()) Falhou(q.lastError());
    return q;
}

void TVornBancoDados::Modificar(const QString& Sql, const QVariantList& Valores) {
    QSqlQuery q = Executar(Sql, Valores);
    q.finish();
}

void TVornBancoDados::Reabrir(QSqlQuery& Query) {
    const QString Sql = Query.lastQuery();
    const QVariantList Valores = Query.boundValues();
    Query.finish();
    Query = Executar(Sql, Valores);
}

QSqlQuery TVornBancoDados::ProdutoPorCodigo(const QString& Codigo) {
    // The code is a number typed by the operator; anything else would only have been statement syntax.
    const QString Numero = Codigo.trimmed();
    static const QRegularExpression kInteiro(QStringLiteral("^[+-]?[0-9]+$"));
    if (!kInteiro.match(Numero).hasMatch())
        throw Erro(QStringLiteral("'%1' não é um código interno válido").arg(Codigo));
    bool ok = false;
    const qlonglong Valor = Numero.toLongLong(&ok);
    // Beyond 64 bits the text itself is compared; the server reads it as a number too.
    return Executar(kProdutoPorCodigo, {ok ? QVariant(Valor) : QVariant(Numero)});
}

QSqlQuery TVornBancoDados::ProdutoPorBarras(const QString& Digitos) {
    return Executar(kProdutoPorBarras, {Digitos, Digitos});
}

QSqlQuery TVornBancoDados::ProdutoPorReferencia(const QString& Referencia) {
    return Executar(kProdutoPorReferencia, {Referencia});
}

QSqlQuery TVornBancoDados::Empresa() {
    return Executar(kEmpresa, {});
}

QSqlQuery TVornBancoDados::Parametros() {
    return Executar(kParametros, {});
}

QString TVornBancoDados::GravarCodigoInterno(const QVariant& CodProd) {
    if (!Conectado()) Conectar();
    if (!fDb.transaction()) Falhou(fDb.lastError());
    try {
        // The counter exactly as stored, whatever the column's numeric type.
        QSqlQuery Contador = Executar(kContadorBloqueado, {}, QSql::HighPrecision);
        if (!Contador.next())
            throw Erro(QStringLiteral("A tabela cadparametos não tem registro: não há contador de códigos "
                                      "de barras"));
        const QString Codigo = MontarCodigoInterno(Contador.value(0).toString());
        Contador.finish();

        QSqlQuery Produto = Executar(kProdutoBloqueado, {CodProd});
        if (!Produto.next())
            throw Erro(QStringLiteral("O produto %1 não existe: o código de barras não foi gravado")
                           .arg(CodProd.toString()));
        Produto.finish();

        Modificar(kGravarCodigoBarras, {Codigo, CodProd});
        QSqlQuery Avanco = Executar(kAvancarContador, {});
        if (Avanco.numRowsAffected() != 1)
            throw Erro(QStringLiteral("O contador de códigos de barras não pôde ser avançado"));
        Avanco.finish();
        if (!fDb.commit()) Falhou(fDb.lastError());
        return Codigo;
    } catch (...) {
        // After a lost connection there is nothing to roll back: the server has dropped it already.
        if (fDb.isOpen()) fDb.rollback();
        throw;
    }
}

void TVornBancoDados::GravarCodigoBarras(const QString& Codigo, const QVariant& CodProd) {
    Modificar(kGravarCodigoBarras, {Codigo, CodProd});
}

QString TVornBancoDados::IndiceBusca() {
    if (fIndiceBusca) return *fIndiceBusca;
    // Each index as its columns in order; a column indexed by a prefix only is no use here.
    std::map<QString, std::map<int, QString>> Indices;
    try {
        QSqlQuery q = Executar(QStringLiteral("show index from cadprod"), {});
        while (q.next()) {
            const QString Coluna = q.value(QStringLiteral("Column_name")).toString().toLower();
            Indices[q.value(QStringLiteral("Key_name")).toString()]
                   [q.value(QStringLiteral("Seq_in_index")).toInt()] =
                       q.value(QStringLiteral("Sub_part")).isNull() ? Coluna : QString();
        }
    } catch (const std::runtime_error&) {
        // No index information (a lost connection, a missing right): the searches work without it.
    }
    QString Achado;
    for (const auto& [Nome, Colunas] : Indices) {
        QStringList Lista;
        for (const auto& [Posicao, Coluna] : Colunas)
            Lista << Coluna;
        if (Lista.size() >= 4 && Lista[0] == QLatin1String("descricao") &&
            Lista[1] == QLatin1String("codprod") && Lista.contains(QLatin1String("qtestoque")) &&
            Lista.contains(QLatin1String("ean13"))) {
            Achado = QLatin1Char('`') + QString(Nome).replace(QLatin1Char('`'), QStringLiteral("``")) +
                     QLatin1Char('`');
            break;
        }
    }
    // Known only while connected: the next connection may reach another server, or an altered table.
    if (Conectado()) fIndiceBusca = Achado;
    return Achado;
}

QSqlQuery TVornBancoDados::ProdutosPorDescricao(const QString& Texto, bool SomenteSemCodigoBarras,
                                                bool SomenteComEstoque, int Maximo,
                                                const TVornPosicaoProduto* Depois) {
    QVariantList Valores{QStringLiteral("%") + Texto + QStringLiteral("%")};
    QString Filtro;
    if (SomenteSemCodigoBarras) Filtro += kFiltroSemCodigoBarras;
    if (SomenteComEstoque) Filtro += kFiltroComEstoque;
    if (Maximo > 0 && !Depois) {
        const QString Indice = IndiceBusca();
        if (!Indice.isEmpty() || Filtro.isEmpty()) {
            const QString Forcar =
                Indice.isEmpty() ? QString() : QStringLiteral(" force index (%1)").arg(Indice);
            const QString Condicoes = (SomenteSemCodigoBarras ? kPrimeirosSemCodigoBarras : QString()) +
                                      (SomenteComEstoque ? kPrimeirosComEstoque : QString());
            try {
                return Executar(kPrimeirosProdutos.arg(Forcar, Condicoes, QString::number(Maximo)), Valores);
            } catch (const std::runtime_error&) {
                // The search index went away since it was found: the same search without it.
                if (Indice.isEmpty() || fIndiceBusca || !Conectado()) throw;
                return ProdutosPorDescricao(Texto, SomenteSemCodigoBarras, SomenteComEstoque, Maximo, Depois);
            }
        }
    }
    if (Depois) Valores << Depois->Descricao << Depois->Descricao << Depois->CodProd;
    const QString Limite = Maximo > 0 ? QStringLiteral(" limit %1").arg(Maximo) : QString();
    return Executar(kProdutosPorDescricao.arg(Filtro, Depois ? kDepoisDoProduto : QString(), Limite),
                    Valores);
}

QSqlQuery TVornBancoDados::NotasEntrada(const QDate& Inicio, const QDate& Fim, const QString& Fornecedor) {
    const QString Padrao = QStringLiteral("%") + Fornecedor + QStringLiteral("%");
    return Executar(kNotasEntrada, {DiaComoNumero(Inicio), DiaComoNumero(Fim), Padrao, Padrao});
}

QSqlQuery TVornBancoDados::ItensNota(const QVariant& NumTransEnt) {
    return Executar(kItensNota, {NumTransEnt});
}

QSqlQuery TVornBancoDados::EtiquetasSolicitadas() {
    return Executar(kEtiquetasSolicitadas, {});
}

int TVornBancoDados::BaixarSolicitacoes(const std::vector<TVornSolicitacao>& Solicitacoes) {
    if (!Conectado()) Conectar();
    if (!fDb.transaction()) Falhou(fDb.lastError());
    try {
        int Baixadas = 0;
        for (const TVornSolicitacao& s : Solicitacoes) {
            QSqlQuery q = Executar(kBaixarSolicitacao, {s.CodProd, s.Quantidade});
            Baixadas += std::max(q.numRowsAffected(), 0);
            q.finish();
        }
        if (!fDb.commit()) Falhou(fDb.lastError());
        return Baixadas;
    } catch (...) {
        // After a lost connection there is nothing to roll back: the server has dropped it already.
        if (fDb.isOpen()) fDb.rollback();
        throw;
    }
}

QString DeWindows1252(const QByteArray& Bytes) {
    static const char16_t kFaixa80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString Texto;
    Texto.reserve(Bytes.size());
    for (char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        Texto.append(b >= 0x80 && b < 0xA0 ? QChar(kFaixa80[b - 0x80]) : QChar(b));
    }
    return Texto;
}
