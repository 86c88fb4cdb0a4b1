#pragma once
// The label list (ClientDataSet1): the rows of TVornListaEtiquetas in insertion order, held in memory
// only, and the table model through which the main window's grid shows them. The grid shows CODPROD,
// BARRAS, DESCRICAO, PRECO (pattern "##,##0.00") and QTIMPRESSAO under their titles in bold.
//
// A row whose label has warnings (VornAvisosGondola.h) is marked: a warning sign before its code, the
// bar code in red when it is not valid or is missing, and the warnings as the row's tool tip.

#include "impressao/VornAvisosGondola.h"
#include "impressao/VornRegistroEtiqueta.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class TVornListaModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid's columns, in order.
    enum TColuna { colCodProd, colBarras, colDescricao, colPreco, colQtImpressao, colQuantidade };

    explicit TVornListaModelo(QObject* Parent = nullptr);

    const TVornListaEtiquetas& Registros() const { return fRegistros; }
    int Count() const { return static_cast<int>(fRegistros.size()); }
    const TVornRegistroEtiqueta& operator[](int Indice) const;

    // Appends a row at the end and returns its index.
    int Append(TVornRegistroEtiqueta Registro);
    // Removes one row; an index outside the list does nothing.
    void Delete(int Indice);
    void Clear();
    // Changes one row's number of labels / bar code (an index outside the list does nothing).
    void SetQtImpressao(int Indice, int Quantidade);
    void SetBarras(int Indice, const QString& Barras);

    // The warnings of a row's label, as the printer settings in force give them; none until set.
    using TAvisos = std::function<std::vector<TVornAvisoEtiqueta>(const TVornRegistroEtiqueta&)>;
    void SetAvisos(TAvisos Avisos);
    std::vector<TVornAvisoEtiqueta> Avisos(int Indice) const;
    // The settings behind the warnings changed: every row's marks are read again.
    void AvisosMudaram();

    int rowCount(const QModelIndex& Pai = {}) const override;
    int columnCount(const QModelIndex& Pai = {}) const override;
    QVariant data(const QModelIndex& Indice, int Papel = Qt::DisplayRole) const override;
    QVariant headerData(int Secao, Qt::Orientation Orientacao, int Papel = Qt::DisplayRole) const override;

private:
    bool Valido(int Indice) const { return Indice >= 0 && Indice < Count(); }

    TVornListaEtiquetas fRegistros;
    TAvisos fAvisos;
};
