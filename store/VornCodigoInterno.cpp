/*
 * Turns the store's bar code counter text into an internal product code. MontarCodigoInterno
 * parses and rounds the counter, strips its leading zeros, pads it, appends the CalculaDigEAN13
 * check digit and trims zeros again with RemoveZeros. The anonymous helpers add one to a digit
 * string and left-pad it.
 */
#include "store/VornCodigoInterno.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

std::runtime_error Erro(const QString& Mensagem) {
    return std::runtime_error(Mensagem.toStdString());
}

// Digits of a non-negative integer plus one, however long.
QString MaisUm(QString Digitos) {
    qsizetype i = Digitos.size() - 1;
    // Carry: "199" gives "200"; a string of nines such as "99" ends with i < 0 and gets a leading
    // one, "100".
    while (i >= 0 && Digitos[i] == '9')
        Digitos[i--] = '0';
    if (i < 0)
        Digitos.prepend('1');
    else
        Digitos[i] = QChar(Digitos[i].unicode() + 1);
    return Digitos;
}

QString ComZeros(const QString& Digitos, qsizetype Tamanho) {
    return Digitos.size() >= Tamanho ? Digitos : QString(Tamanho - Digitos.size(), '0') + Digitos;
}

} // namespace

QString CalculaDigEAN13(const QString& Cod) {
    static const QRegularExpression kDoze(QStringLiteral("^[0-9]{12}"));
    if (!kDoze.match(Cod).hasMatch())
        throw Erro(QStringLiteral("'%1' não começa com os 12 dígitos de um código EAN-13").arg(Cod));
    int Soma = 0;
    for (int i = 0; i < 12; ++i) {
        const int Digito = Cod[i].digitValue();
        Soma += (i % 2 == 1) ? Digito * 3 : Digito; // i is 0-based: even positions are the odd i
    }
    // The outer % 10 makes a sum ending in 0 give digit 0, not 10.
    return QString(QChar('0' + (10 - Soma % 10) % 10));
}

QString RemoveZeros(const QString& S) {
    qsizetype Fim = S.size();
    while (Fim > 0 && S[Fim - 1].unicode() < 33)
        --Fim;
    qsizetype Inicio = 0;
    while (Inicio < Fim - 1 && (S[Inicio].unicode() < 33 || S[Inicio] == '0'))
        ++Inicio;
    return S.mid(Inicio, Fim - Inicio);
}

QString MontarCodigoInterno(const QString& Contador) {
    static const QRegularExpression kNumero(QStringLiteral("^\\+?([0-9]+)(?:[.,]([0-9]*))?$"));
    const QRegularExpressionMatch m = kNumero.match(Contador.trimmed());
    if (!m.hasMatch())
        throw Erro(
            QStringLiteral("O contador de códigos de barras (cadparametos.BarrasAtual) não é um número "
                           "válido: '%1'")
                .arg(Contador));
    // To the nearest integer, halves away from zero.
    QString Numero = m.captured(1);
    const QString Fracao = m.captured(2);
    if (!Fracao.isEmpty() && Fracao[0] >= '5') Numero = MaisUm(Numero);
    // Needed because ComZeros never shortens: "00000000000007" would stay 14 digits and its check
    // digit would come from twelve zeros.
    Numero = RemoveZeros(Numero);
    // For "7": "0000000000007" plus the check digit 9 of "000000000007" (7 × 3 = 21) gives "79"
    // once trimmed.
    return RemoveZeros(ComZeros(Numero, 13) + CalculaDigEAN13(ComZeros(Numero, 12)));
}
