/*
 * Two clean-ups done character by character: a table lookup that swaps each listed character for
 * its partner at the same index, and a filter that keeps only the decimal digits.
 */
#include "impressao/VornTexto.h"

QString RetiraAcentuacao(const QString& Str) {
    static const QString De = QStringLiteral("ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü#&'<>|§ª²³´¹º");
    static const QString Para =
        QStringLiteral("AAAAACEEEEIIIINOOOOOUUUUaaaaaceeeeiiiinooooouuuu             ");
    // Both tables must have the same length, so any index found in De is also a valid index into
    // Para.
    static_assert(sizeof(u"ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü#&'<>|§ª²³´¹º") ==
                  sizeof(u"AAAAACEEEEIIIINOOOOOUUUUaaaaaceeeeiiiinooooouuuu             "));
    QString Texto = Str;
    for (QChar& c : Texto) {
        const qsizetype i = De.indexOf(c);
        if (i >= 0) c = Para[i];
    }
    return Texto;
}

QString SoNumeros(const QString& Texto) {
    QString Digitos;
    for (QChar c : Texto)
        if (c >= '0' && c <= '9') Digitos.append(c);
    return Digitos.isEmpty() ? QStringLiteral("000") : Digitos;
}
