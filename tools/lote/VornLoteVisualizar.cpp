/*
 * Draws a composed job into numbered PNG files and reports warnings. The folder is created, and
 * the job goes to TVornVisualizador with the language and resolution taken from the printer
 * settings. Job-level warnings go to Erros, then each label is rendered, saved and its own
 * warnings written under its file name. A folder or file that cannot be made throws runtime_error,
 * and the labels saved before it stay in the folder.
 */
#include "tools/lote/VornLoteVisualizar.h"

#include "preview/VornVisualizador.h"

#include <QDir>

#include <stdexcept>

TVornVisualizacaoLote VisualizarJob(const std::string& Job, TVornETQModelo Modelo, TVornETQDPI DPI,
                                    const QString& Pasta, std::ostream& Erros) {
    if (!QDir().mkpath(Pasta))
        throw std::runtime_error(
            QStringLiteral("não foi possível criar a pasta %1").arg(Pasta).toStdString());
    TVornParametrosVisualizacao p;
    // The renderer numbers its languages as the component numbers its models.
    p.Linguagem = static_cast<TVornLinguagem>(Modelo);
    // Any value other than dpi600 or dpi300 is drawn at 203.
    p.DPI = DPI == dpi600 ? 600 : DPI == dpi300 ? 300 : 203;
    const TVornVisualizador v(Job, p);
    for (const std::string& a : v.AvisosDoJob())
        Erros << "trabalho: " << a << '\n';
    TVornVisualizacaoLote r;
    const QDir Destino(Pasta);
    for (size_t i = 0; i < v.Quantidade(); ++i) {
        const TVornEtiquetaVisualizada e = v.Renderizar(i);
        // Four digits padded with zeros, so the first label is etiqueta-0001.png. Past 9999 the
        // number simply grows longer.
        const QString Nome = QStringLiteral("etiqueta-%1.png").arg(i + 1, 4, 10, QLatin1Char('0'));
        if (!e.Imagem.save(Destino.filePath(Nome), "PNG"))
            throw std::runtime_error(
                QStringLiteral("não foi possível gravar %1").arg(Destino.filePath(Nome)).toStdString());
        ++r.Etiquetas;
        // ComAvisos counts labels that have any warning, not the warnings themselves.
        if (!e.SemAvisos()) ++r.ComAvisos;
        for (const std::string& a : e.Avisos)
            Erros << Nome.toStdString() << ": " << a << '\n';
    }
    Erros.flush();
    return r;
}
