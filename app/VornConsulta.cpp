#include "app/VornConsulta.h"

#include "app/VornApplication.h"
#include "impressao/VornFormato.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlRecord>

#include <iterator>

namespace {
// Rows read at a time: a few screens of the grid.
constexpr int kLote = 256;
} // namespace

TVornGradeSql::TVornGradeSql(std::vector<TColuna> Colunas, QObject* Parent)
    : QAbstractTableModel(Parent), fColunas(std::move(Colunas)), fPosicoes(fColunas.size(), -1) {}

void TVornGradeSql::Abrir(QSqlQuery&& Query) {
    Abrir(std::move(Query), 0, {});
}

void TVornGradeSql::Abrir(QSqlQuery&& Primeiras, int Maximo, TResto Resto) {
    beginResetModel();
    fLinhas.clear();
    fQuery = std::move(Primeiras);
    fMaximo = Maximo;
    fResto = Maximo > 0 ? std::move(Resto) : TResto();
    fLidas = 0;
    fPrimeira = true;
    const QSqlRecord Campos = fQuery.record();
    fCampos.clear();
    for (int i = 0; i < Campos.count(); ++i)
        fCampos << Campos.fieldName(i);
    for (size_t i = 0; i < fColunas.size(); ++i)
        fPosicoes[i] = int(fCampos.indexOf(fColunas[i].Campo));
    if (fQuery.size() == 0) Esgotada();
    endResetModel();
    Ler(kLote);
}

void TVornGradeSql::Esgotada() {
    // Only a first query that gave all the rows it was allowed has more after it.
    if (fPrimeira && fLidas < fMaximo) fResto = {};
    fPrimeira = false;
    fQuery = QSqlQuery(); // the driver's copy of the result goes too
}

void TVornGradeSql::Ler(int Quantas) {
    if (!fQuery.isActive()) {
        if (!fResto) return;
        const TResto Resto = std::move(fResto);
        fResto = {};
        // The rows read so far are in the model: the rest starts after its last row.
        fQuery = Resto();
        fLidas = 0;
        if (fQuery.size() == 0) {
            Esgotada();
            return;
        }
    }
    std::vector<std::vector<QVariant>> Novas;
    const int Campos = int(fCampos.size());
    while (int(Novas.size()) < Quantas && fQuery.next()) {
        std::vector<QVariant> Linha(static_cast<size_t>(Campos));
        for (int i = 0; i < Campos; ++i)
            Linha[size_t(i)] = fQuery.value(i);
        Novas.push_back(std::move(Linha));
    }
    fLidas += int(Novas.size());
    if (!Novas.empty()) {
        const int Primeira = int(fLinhas.size());
        beginInsertRows({}, Primeira, Primeira + int(Novas.size()) - 1);
        std::move(Novas.begin(), Novas.end(), std::back_inserter(fLinhas));
        endInsertRows();
    }
    // The rest of a result in two parts is read at the next call only: the first rows show at once.
    if (int(Novas.size()) < Quantas || fLidas == fQuery.size()) Esgotada();
}

bool TVornGradeSql::canFetchMore(const QModelIndex& Pai) const {
    return !Pai.isValid() && (fQuery.isActive() || fResto);
}

void TVornGradeSql::fetchMore(const QModelIndex& Pai) {
    // The view asks as the operator scrolls: a failed read is reported here, the grid keeps its rows.
    if (!Pai.isValid()) ExecutarProtegido([this] { Ler(kLote); });
}

int TVornGradeSql::Total() {
    // A failed read ends the caller (an import) with the error.
    while (canFetchMore())
        Ler(kLote);
    return rowCount();
}

QVariant TVornGradeSql::Valor(int Linha, const QString& Campo) const {
    const int Posicao = int(fCampos.indexOf(Campo));
    if (Linha < 0 || Linha >= rowCount() || Posicao < 0) return {};
    return fLinhas[size_t(Linha)][size_t(Posicao)];
}

int TVornGradeSql::rowCount(const QModelIndex& Pai) const {
    return Pai.isValid() ? 0 : int(fLinhas.size());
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
    if (Indice.row() >= rowCount()) return {};
    const QVariant& v = fLinhas[size_t(Indice.row())][size_t(Posicao)];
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
    return QAbstractTableModel::headerData(Secao, Orientacao, Papel);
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
