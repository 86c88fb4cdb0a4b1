#pragma once
// Jobs written by the real print run (the label component on a file port), for the renderer's
// tests: the renderer is checked against the very bytes the program sends.

#include "engine/VornETQ.h"
#include "impressao/VornImpressaoGondola.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace JobsVisualizacao {

inline TVornRegistroEtiqueta Linha(const char* Barras, const char* Descricao, double Preco, int Qt = 1) {
    TVornRegistroEtiqueta r;
    r.BARRAS = QString::fromUtf8(Barras);
    r.DESCRICAO = QString::fromUtf8(Descricao);
    r.PRECO = Preco;
    r.QTIMPRESSAO = Qt;
    r.CODPROD = 1;
    return r;
}

// The component as the settings tab's defaults set it up (millimetres, 203 dpi, left margin 5 mm,
// code page 850, memory clearing), writing to a file in APasta.
inline void Ativar(TVornETQ& Etq, TVornETQModelo Modelo, const QString& Arquivo) {
    Etq.Desativar();
    Etq.SetDPI(dpi203);
    Etq.SetModelo(Modelo);
    Etq.SetPorta("FILE:" + Arquivo.toStdString());
    Etq.SetLimparMemoria(true);
    Etq.SetTemperatura(10);
    Etq.SetVelocidade(-1);
    Etq.SetUnidade(etqMilimetros);
    Etq.SetMargemEsquerda(5);
    Etq.SetPaginaDeCodigo(pce850);
    Etq.Ativar();
}

inline std::string Ler(const QString& Arquivo) {
    QFile f(Arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// The gondola print run of Lista in Modelo's language.
inline std::string Gondola(TVornETQModelo Modelo, const TVornListaEtiquetas& Lista) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("job.prn"));
    TVornETQ etq;
    Ativar(etq, Modelo, arquivo);
    TVornListaEtiquetas etiquetas;
    ImprimirGondolas(etq, Lista, 0, etiquetas);
    return Ler(arquivo);
}

// Whatever ADesenhar composes and sends on an activated component, as one job.
inline std::string Composto(TVornETQModelo Modelo, const std::function<void(TVornETQ&)>& ADesenhar) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("job.prn"));
    TVornETQ etq;
    Ativar(etq, Modelo, arquivo);
    ADesenhar(etq);
    etq.Desativar();
    return Ler(arquivo);
}

} // namespace JobsVisualizacao
