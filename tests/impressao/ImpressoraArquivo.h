#pragma once
// A component set up as the settings tab's defaults set it up (203 dpi, left margin 5 mm, code page
// 850, memory clearing, temperature 10), writing its jobs to a file, and the print run's job for a
// list of labels.

#include "impressao/VornImpressaoGondola.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

class TImpressoraArquivo {
public:
    explicit TImpressoraArquivo(TVornETQModelo Modelo, TVornETQDPI DPI = dpi203) {
        Etq.SetDPI(DPI);
        Etq.SetModelo(Modelo);
        Etq.SetLimparMemoria(true);
        Etq.SetTemperatura(10);
        Etq.SetVelocidade(-1);
        Etq.SetUnidade(etqMilimetros);
        Etq.SetMargemEsquerda(5);
        Etq.SetPaginaDeCodigo(pce850);
    }

    // The job that the print run sends for Lista.
    std::string Job(const TVornListaEtiquetas& Lista) {
        const QString Arquivo = Pasta.filePath(QStringLiteral("job%1.prn").arg(++nJob));
        Etq.SetPorta("FILE:" + Arquivo.toStdString());
        Etq.Ativar();
        TVornListaEtiquetas Etiquetas;
        ImprimirGondolas(Etq, Lista, 600, Etiquetas);
        QFile f(Arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
    }

    TVornETQ Etq;

private:
    QTemporaryDir Pasta;
    int nJob = 0;
};

inline TVornRegistroEtiqueta Produto(const char* Barras, double Preco,
                                     const char* Descricao = "ARROZ TIPO 1 5KG") {
    TVornRegistroEtiqueta r;
    r.BARRAS = QString::fromUtf8(Barras);
    r.DESCRICAO = QString::fromUtf8(Descricao);
    r.PRECO = Preco;
    r.QTIMPRESSAO = 1;
    r.CODPROD = 1;
    return r;
}
