#include "app/VornConsulta.h"

#include "app/VornFormato.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlRecord>

TVornGradeSql::TVornGradeSql(std::vector<TColuna> Colunas, QObject* Parent)
    : QSqlQueryModel(Parent), fColunas(std::move(Colunas)), fPosicoes(fColunas.size(), -1) {}

void TVornGradeSql::Abrir(QSqlQuery&& Query) {
    setQuery(std::move(Query));
    const QSqlRecord Campos = record();
    for (size_t i = 0; i < fColunas.size(); ++i)
        fPosicoes[i] = Campos.indexOf(fColunas[i].Campo);
}

int TVornGradeSql::Total() {
    while (canFetchMore())
        fetchMore();
    return rowCount();
}

QVariant TVornGradeSql::Valor(int Linha, const QString& Campo) const {
    // Straight from the query: the model's own columns are the shown ones.
    const int Posicao = record().indexOf(Campo);
    if (Linha < 0 || Posicao < 0) return {};
    return QSqlQueryModel::data(createIndex(Linha, Posicao), Qt::EditRole);
}

int TVornGradeSql::columnCount(const QModelIndex& Pai) const {
    return Pai.isValid() ? 0 : int(fColunas.size());
}

QVariant TVornGradeSql::data(const QModelIndex& Indice, int Papel) const {
    if (!Indice.isValid() || Indice.column() >= columnCount()) return {};
    const TColuna& Coluna = fColunas[size_t(Indice.column())];
    if (Papel == Qt::TextAlignmentRole && Coluna.Formato == fmtValor)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (Papel != Qt::DisplayRole) return {};
    const int Posicao = fPosicoes[size_t(Indice.column())];
    if (Posicao < 0) return {};
    const QVariant v = QSqlQueryModel::data(createIndex(Indice.row(), Posicao), Qt::DisplayRole);
    if (v.isNull()) return QString();
    switch (Coluna.Formato) {
    case fmtData:
        return DateToStr(v.toDate());
    case fmtValor:
        return FormatFloat(QStringLiteral("##,##0.00"), v.toDouble());
    case fmtTexto:
        break;
    }
    const QString Texto = v.toString();
    return Coluna.MaxCaracteres > 0 ? Texto.left(Coluna.MaxCaracteres) : Texto;
}

QVariant TVornGradeSql::headerData(int Secao, Qt::Orientation Orientacao, int Papel) const {
    if (Orientacao == Qt::Horizontal && Papel == Qt::DisplayRole && Secao >= 0 && Secao < columnCount())
        return fColunas[size_t(Secao)].Titulo;
    return QSqlQueryModel::headerData(Secao, Orientacao, Papel);
}

QValidator::State TVornMaiusculas::validate(QString& Texto, int&) const {
    Texto = Texto.toUpper();
    return Acceptable;
}

void TVornPausaImportacao::operator()() {
    constexpr qint64 kIntervaloMs = 40;
    if (fDesde.elapsed() < kIntervaloMs) return;
    QCoreApplication::processEvents();
    fDesde.restart();
}
