#pragma once
// What the product-source windows share: a grid model over a query of the statement catalogue, and
// the upper-case text fields they search with.

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QValidator>
#include <QVariant>

#include <vector>

// Shows chosen columns of a query under their own titles, each in the program-wide format. Rows are
// fetched from the query as the grid needs them, so a long result opens as fast as a short one.
class TVornGradeSql : public QSqlQueryModel {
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

    TVornGradeSql(std::vector<TColuna> Colunas, QObject* Parent = nullptr);

    // Shows a new result (the previous one is closed).
    void Abrir(QSqlQuery&& Query);
    // The number of rows of the whole result (every row is fetched).
    int Total();
    // A field of a row, by its name in the query (any field, shown or not). The columns of the model
    // are the shown ones, so record(Linha) does not serve for this.
    QVariant Valor(int Linha, const QString& Campo) const;

    int columnCount(const QModelIndex& Pai = {}) const override;
    QVariant data(const QModelIndex& Indice, int Papel = Qt::DisplayRole) const override;
    QVariant headerData(int Secao, Qt::Orientation Orientacao, int Papel = Qt::DisplayRole) const override;

private:
    std::vector<TColuna> fColunas;
    std::vector<int> fPosicoes; // each column's field in the query, -1 when the query lacks it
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
