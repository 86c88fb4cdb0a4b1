#pragma once
// What the product-source windows share: a grid model over a query of the statement catalogue, and
// the upper-case text fields they search with.

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QValidator>
#include <QVariant>

#include <functional>
#include <vector>

// Shows chosen columns of a query under their own titles, each in the program-wide format. Rows are
// read from the query as the grid needs them (a screen at a time as the operator scrolls), and kept as
// plain values, so the grid never goes back to the query. A result may also come in two parts: a first
// query limited to its first rows, and a statement for the rows after them that runs only when the
// grid (or Total) needs them.
class TVornGradeSql : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TFormato {
        fmtTexto, // the text, cut to MaxCaracteres when that is set
        fmtData,  // dd/mm/yyyy
        fmtValor  // "##,##0.00"
    };
    struct TColuna {
        QString Campo;
        QString Titulo;
        TFormato Formato = fmtTexto;
        int MaxCaracteres = 0;
    };
    // The query of the rows after the last one read (the grid's last row), with the same fields.
    using TResto = std::function<QSqlQuery()>;

    TVornGradeSql(std::vector<TColuna> Colunas, QObject* Parent = nullptr);

    // Shows a new result (the previous one is closed).
    void Abrir(QSqlQuery&& Query);
    // Shows a result whose first query was limited to Maximo rows: when it gives that many, Resto runs
    // for the others once they are needed.
    void Abrir(QSqlQuery&& Primeiras, int Maximo, TResto Resto);
    // The number of rows of the whole result (every row is read).
    int Total();
    // A field of a row, by its name in the query (any field, shown or not).
    QVariant Valor(int Linha, const QString& Campo) const;

    int rowCount(const QModelIndex& Pai = {}) const override;
    int columnCount(const QModelIndex& Pai = {}) const override;
    QVariant data(const QModelIndex& Indice, int Papel = Qt::DisplayRole) const override;
    QVariant headerData(int Secao, Qt::Orientation Orientacao, int Papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& Pai = {}) const override;
    void fetchMore(const QModelIndex& Pai = {}) override;

private:
    // Reads up to Quantas more rows of the query in hand, or runs the rest's query when the first one
    // has given all it had and reads its first rows.
    void Ler(int Quantas);
    // The query in hand has given all its rows.
    void Esgotada();

    std::vector<TColuna> fColunas;
    std::vector<int> fPosicoes; // each column's field in the query, -1 when the query lacks it
    QStringList fCampos;        // the query's fields
    std::vector<std::vector<QVariant>> fLinhas;
    QSqlQuery fQuery;       // the rows still to read; inactive once they are all read
    int fMaximo = 0;        // rows the first query was limited to (0: no limit)
    TResto fResto;          // the rest, while it has not run
    int fLidas = 0;         // rows read from the query in hand
    bool fPrimeira = false; // the query in hand is the first one
};

// The pause of an import loop between rows: the window processes its pending events (the progress bar
// is repainted, the operator's keys and clicks are handled), at most once every few hundredths of a
// second. Repainting the windows after each of a thousand rows would cost more than the rows.
class TVornPausaImportacao {
public:
    TVornPausaImportacao() { fDesde.start(); }
    void operator()();

private:
    QElapsedTimer fDesde;
};

// Turns typed letters into upper case as they are typed.
class TVornMaiusculas : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& Texto, int& Posicao) const override;
};
