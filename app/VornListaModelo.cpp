/*
 * Keeps the label rows in a vector and shows them to Qt views as a flat five-column table. Each
 * change to the vector is wrapped in the matching begin/end insert, remove or reset call, or
 * followed by dataChanged for the one cell it touches, so attached views stay in step. Warnings
 * are not stored: data() calls the function given to SetAvisos for the row on each request for the
 * decoration, foreground or tool-tip role. AvisosMudaram asks the views to read every cell again
 * when that function's inputs change.
 */
#include "app/VornListaModelo.h"

#include "impressao/VornFormato.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QStringList>
#include <QStyle>

#include <stdexcept>

TVornListaModelo::TVornListaModelo(QObject* Parent) : QAbstractTableModel(Parent) {}

const TVornRegistroEtiqueta& TVornListaModelo::operator[](int Indice) const {
    // Unlike the setters, which ignore a bad index, this throws std::out_of_range for any index
    // outside 0 to Count()-1.
    if (!Valido(Indice)) throw std::out_of_range("Índice fora da lista de etiquetas");
    return fRegistros[static_cast<size_t>(Indice)];
}

int TVornListaModelo::Append(TVornRegistroEtiqueta Registro) {
    // The new row's index is the old count: with 3 rows it goes in at 3. beginInsertRows must run
    // before the push_back so views still see the old size.
    const int Indice = Count();
    beginInsertRows({}, Indice, Indice);
    fRegistros.push_back(std::move(Registro));
    endInsertRows();
    return Indice;
}

void TVornListaModelo::Delete(int Indice) {
    if (!Valido(Indice)) return;
    beginRemoveRows({}, Indice, Indice);
    fRegistros.erase(fRegistros.begin() + Indice);
    endRemoveRows();
}

void TVornListaModelo::Clear() {
    beginResetModel();
    fRegistros.clear();
    endResetModel();
}

void TVornListaModelo::SetQtImpressao(int Indice, int Quantidade) {
    if (!Valido(Indice)) return;
    fRegistros[static_cast<size_t>(Indice)].QTIMPRESSAO = Quantidade;
    emit dataChanged(index(Indice, colQtImpressao), index(Indice, colQtImpressao));
}

void TVornListaModelo::SetBarras(int Indice, const QString& Barras) {
    if (!Valido(Indice)) return;
    fRegistros[static_cast<size_t>(Indice)].BARRAS = Barras;
    emit dataChanged(index(Indice, colBarras), index(Indice, colBarras));
}

void TVornListaModelo::SetAvisos(TAvisos Avisos) {
    fAvisos = std::move(Avisos);
    AvisosMudaram();
}

std::vector<TVornAvisoEtiqueta> TVornListaModelo::Avisos(int Indice) const {
    // With no function set, or an index outside the list, the row has no warnings and gets no
    // marks.
    if (!fAvisos || !Valido(Indice)) return {};
    return fAvisos(fRegistros[static_cast<size_t>(Indice)]);
}

void TVornListaModelo::AvisosMudaram() {
    // An empty list has no valid index to name, so nothing is emitted. Otherwise the range covers
    // every cell: with 3 rows it runs from (0,0) to (2,4).
    if (Count() > 0) emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1));
}

int TVornListaModelo::rowCount(const QModelIndex& Pai) const {
    // A flat table: only the invisible root has rows, and any valid parent has none.
    return Pai.isValid() ? 0 : Count();
}

int TVornListaModelo::columnCount(const QModelIndex& Pai) const {
    // colQuantidade follows the last column in the enum, so its value, 5, is the column count.
    return Pai.isValid() ? 0 : colQuantidade;
}

QVariant TVornListaModelo::data(const QModelIndex& Indice, int Papel) const {
    if (!Indice.isValid() || !Valido(Indice.row())) return {};
    const TVornRegistroEtiqueta& r = fRegistros[static_cast<size_t>(Indice.row())];
    if (Papel == Qt::TextAlignmentRole) {
        const bool Numero =
            Indice.column() == colCodProd || Indice.column() == colPreco || Indice.column() == colQtImpressao;
        // Code, price and quantity are numbers and align right; bar code and description align
        // left.
        return QVariant::fromValue(Qt::AlignVCenter | (Numero ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (Papel == Qt::DecorationRole && Indice.column() == colCodProd) {
        // The warnings are computed again on each request, so the icon follows the current
        // settings without any cache.
        if (Avisos(Indice.row()).empty()) return {};
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    if (Papel == Qt::ForegroundRole && Indice.column() == colBarras) {
        for (const TVornAvisoEtiqueta& a : Avisos(Indice.row()))
            if (a.Tipo != avForaDaEtiqueta) return QBrush(Qt::red);
        return {};
    }
    if (Papel == Qt::ToolTipRole) {
        QStringList Linhas;
        for (const TVornAvisoEtiqueta& a : Avisos(Indice.row()))
            Linhas << QString::fromStdString(a.Mensagem);
        // Each warning takes its own line. With no warnings an empty QVariant is returned, so no
        // tool tip shows.
        return Linhas.isEmpty() ? QVariant() : QVariant(Linhas.join(QLatin1Char('\n')));
    }
    if (Papel != Qt::DisplayRole) return {};
    switch (Indice.column()) {
    case colCodProd:
        return QString::number(r.CODPROD);
    case colBarras:
        return r.BARRAS;
    case colDescricao:
        return r.DESCRICAO;
    case colPreco:
        return FormatFloat(QStringLiteral("##,##0.00"), r.PRECO);
    case colQtImpressao:
        // An unset quantity shows as an empty cell, not as 0.
        return r.QTIMPRESSAO ? QString::number(*r.QTIMPRESSAO) : QString();
    default:
        return {};
    }
}

QVariant TVornListaModelo::headerData(int Secao, Qt::Orientation Orientacao, int Papel) const {
    // The vertical header's row labels are left to the base class.
    if (Orientacao != Qt::Horizontal) return QAbstractTableModel::headerData(Secao, Orientacao, Papel);
    if (Papel == Qt::FontRole) {
        QFont Fonte;
        Fonte.setBold(true);
        return Fonte;
    }
    if (Papel != Qt::DisplayRole) return {};
    switch (Secao) {
    case colCodProd:
        return QStringLiteral("CÓDIGO");
    case colBarras:
        return QStringLiteral("BARRAS");
    case colDescricao:
        return QStringLiteral("DESCRIÇÃO");
    case colPreco:
        return QStringLiteral("PREÇO");
    case colQtImpressao:
        return QStringLiteral("QT.IMPRESSÃO");
    default:
        return {};
    }
}
