#pragma once
// The store database: the program's one connection to the store's MySQL/MariaDB server and the
// catalogue of every statement the program runs on it. The database belongs to the store's management
// system; the program owns no table and creates none.
//
// Values always travel as bound parameters: a quote or any other statement syntax typed by the
// operator is data, never part of a statement. The statements select the same rows, in the same order,
// as the store's long-standing statement texts they are written after.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// How the connection reaches the server. The server comes from the connection file (sys.txt); the
// rest from the settings file's section [Conexao] (LerConfigConexao), each with the store's usual value.
struct TVornConfigConexao {
    QString Servidor = QStringLiteral("127.0.0.1"); // the local machine until a connection file names one
    int Porta = 3306;
    QString Usuario = QStringLiteral("root");
    QString Banco = QStringLiteral("sortan");
    QString Senha;                                        // first attempt: the deployment's secret
    QString SenhaAlternativa = QStringLiteral("4406281"); // second attempt
};

// A product's place in the list of the description search: its description and its code.
struct TVornPosicaoProduto {
    QVariant Descricao;
    QVariant CodProd;
};

// A product as the product statements read it: the columns a label takes.
struct TVornProduto {
    int CodProd = 0;
    QString Descricao;
    QString Ean13; // empty when the product has none
    QString Referencia;
    double Punit = 0; // the sale price
};
// The current row of a product statement (ProdutoPorCodigo, ProdutoPorBarras, ProdutoPorReferencia).
TVornProduto LerProduto(const QSqlQuery& Produto);

// One pending label request as the requests statement reads it.
struct TVornSolicitacao {
    int CodProd = 0;
    int Quantidade = 0;
};

// What the connection start tells the program's start-up.
enum TVornInicioConexao {
    icSemArquivo, // no connection file: nothing connected, the start-up stops here
    icConectado,  // connected, with the first or the second password
    icFalhou      // both attempts failed: the program informs the operator and ends
};

// Connection file beside the program, and the system-wide one used when there is none beside it.
QString ArquivoConexaoLocal();
QString ArquivoConexaoSistema();

// The first line of a connection file, read as Windows-1252 text up to the line end (CR, LF or CR LF,
// none of them part of the name) and not trimmed. Throws std::runtime_error when the file cannot be read.
QString LerServidor(const QString& Arquivo);
// Text written in Windows-1252, the code page of the store's text files (the connection file, lists
// saved by its spreadsheets): Latin-1 except for 0x80-0x9F.
QString DeWindows1252(const QByteArray& Bytes);

// Where the first-attempt password comes from when the environment does not give it.
QString ArquivoSenhaPadrao();

// The connection settings of the settings file's section [Conexao]: Porta, Usuario, Banco,
// SenhaAlternativa and ArquivoSenha (a missing file or key keeps the usual value). The first-attempt
// password is never read from the settings file: it comes from the environment variable
// ETIQUETAS_SENHA_BANCO when that is set, otherwise from the key password= of the group [client] of
// the option file ArquivoSenha (LerSenhaArquivoOpcoes); a refused file is reported on standard error.
TVornConfigConexao LerConfigConexao(const QString& ArquivoIni);

// The password= of the group [client] of a MySQL option file; empty when the file or the key is
// missing. The file is read only when it is a regular file (not a link, FIFO or device) owned by the
// user who runs the program, with no permission for group or others (mode 0600 or 0400), at most 64 KB,
// in a folder that only its owner (root or that user) may write. Anything else is refused: the result
// is empty and Recusado (when given) holds "Arquivo de senha <file> recusado: <reason>".
// The file is opened once and every check looks at what was opened.
QString LerSenhaArquivoOpcoes(const QString& Arquivo, QString* Recusado = nullptr);

class TVornBancoDados {
public:
    explicit TVornBancoDados(TVornConfigConexao Config = {});
    ~TVornBancoDados();
    TVornBancoDados(const TVornBancoDados&) = delete;
    TVornBancoDados& operator=(const TVornBancoDados&) = delete;

    const TVornConfigConexao& Config() const { return fConfig; }
    // New settings take effect at the next connection; the password in use becomes the first one.
    void SetConfig(const TVornConfigConexao& Config);
    QString Servidor() const { return fConfig.Servidor; }

    // The connection start: the connection file beside the program if it exists, else the system-wide
    // one; none -> icSemArquivo, settings unchanged. Otherwise its first line becomes the server and the
    // connection is opened with the first password, then with the second; icFalhou when both fail.
    // Throws when the chosen file exists but cannot be read.
    TVornInicioConexao IniciarConexao(const QString& ArquivoLocal, const QString& ArquivoSistema);
    TVornInicioConexao IniciarConexao() {
        return IniciarConexao(ArquivoConexaoLocal(), ArquivoConexaoSistema());
    }
    // Steps of the start after the server is known: the connection opened on Servidor with the first
    // password, then with the second. Throws the second attempt's error when both fail.
    void ConectarServidor(const QString& Servidor);

    bool Conectado() const;
    // Opens the connection with the current settings and password; throws with the server's message.
    void Conectar();
    void Desconectar();
    // The Qt connection itself, for transactions and statements of one's own (open it with Conectar).
    QSqlDatabase Database() const { return fDb; }

    // The statement catalogue. Each statement opens the connection first when it is closed and throws
    // std::runtime_error with the server's message when it fails. A query comes back executed and
    // before its first row; it can be moved freely (next(), first(), seek()).

    // The product whose codprod is the code field's text (an integer, blanks around it allowed);
    // any other text is refused with an error.
    QSqlQuery ProdutoPorCodigo(const QString& Codigo);
    // The first product not deleted and still in the range whose ean13, or one of whose alternative
    // codes, equals Digitos (at most one row).
    QSqlQuery ProdutoPorBarras(const QString& Digitos);
    // The products whose referencia equals the text.
    QSqlQuery ProdutoPorReferencia(const QString& Referencia);
    // fantasia and cnpj of the company row.
    QSqlQuery Empresa();
    // The parameters row(s); BarrasAtual of the first is the next internal bar-code number.
    QSqlQuery Parametros();
    // Sets a product's bar code (ean13).
    void GravarCodigoBarras(const QString& Codigo, const QVariant& CodProd);
    // Gives the product CodProd an internal code (store/VornCodigoInterno.h) in one transaction: the
    // counter of the first parameters row is read under a row lock, the code built from it is written
    // into the product, and the counter advances by one. Another workstation doing the same waits for
    // the lock and takes the next number. Returns the code. On any failure (no parameters row, a
    // counter that is not a number, a product that does not exist, a statement error) the transaction
    // is rolled back and std::runtime_error is thrown: nothing is written and no number is used.
    QString GravarCodigoInterno(const QVariant& CodProd);
    // codprod, descricao, ean13 and qtestoque of the products whose description contains Texto (a typed
    // % or _ keeps its pattern meaning), with the two optional filters (no bar code; stock above 0),
    // ordered by description and, for equal descriptions, by code. Maximo > 0: the first Maximo of
    // them only. Depois: only those that come after that product in this order (the rest of a list
    // whose first rows were read with Maximo).
    QSqlQuery ProdutosPorDescricao(const QString& Texto, bool SomenteSemCodigoBarras, bool SomenteComEstoque,
                                   int Maximo = 0, const TVornPosicaoProduto* Depois = nullptr);
    // The store's search index, quoted for a statement, or empty when cadprod has none: an index whose
    // columns begin with descricao and codprod (whole, in this order) and hold qtestoque and ean13 too
    //     alter table cadprod add index ix_cadprod_busca (descricao, codprod, qtestoque, ean13)
    // With it, the first rows of every search, filter boxes or not, come through that index. The program
    // only looks for it (once per connection); it never creates one.
    QString IndiceBusca();
    // The invoices entered from Inicio to Fim inclusive whose supplier's legal or trade name contains
    // Fornecedor, with their supplier: numtransent, codfornec, dtentrada, fornecedor, fantasia,
    // vltotalnf, ordered by entry date.
    QSqlQuery NotasEntrada(const QDate& Inicio, const QDate& Fim, const QString& Fornecedor);
    // codprod and qtent of each item of one invoice.
    QSqlQuery ItensNota(const QVariant& NumTransEnt);
    // The pending label requests: codprod, descricao, punit, quantidade, ean13, by description.
    QSqlQuery EtiquetasSolicitadas();
    // Deletes the requests read (and printed) in one transaction: for each of them one row of the
    // requests table with its product and quantity, so that a request recorded since it was read stays
    // (two equal rows are one request each: one of them goes). A request no longer in the table is
    // passed over. Returns how many rows went; on any failure nothing is deleted and
    // std::runtime_error is thrown.
    int BaixarSolicitacoes(const std::vector<TVornSolicitacao>& Solicitacoes);

    // Runs a query of this catalogue again with its statement and values (after a reconnection too).
    void Reabrir(QSqlQuery& Query);

private:
    QSqlQuery Executar(const QString& Sql, const QVariantList& Valores,
                       QSql::NumericalPrecisionPolicy Precisao = QSql::LowPrecisionDouble);
    void Modificar(const QString& Sql, const QVariantList& Valores);
    [[noreturn]] void Falhou(const QSqlError& Erro);

    TVornConfigConexao fConfig;
    QString fSenhaAtual;
    QString fNomeConexao;
    QSqlDatabase fDb;
    std::optional<QString> fIndiceBusca;
};
