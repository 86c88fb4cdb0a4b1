/*
 * Formats and parses numbers and dates from the shared settings in gFormato. FormatFloat splits
 * its pattern into the text before, the placeholders and the text after. It takes rounded decimal
 * digits from Digitos, then trims, pads, groups and signs them. The parsers check the text with a
 * regular expression before converting it. On failure they throw std::runtime_error through
 * Invalido, with a Portuguese message. AjustarFormatoRegional resets gFormato and makes Brazilian
 * Portuguese the default QLocale.
 */
#include "impressao/VornFormato.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TVornFormatSettings gFormato;

// For example: "'abc' não é um valor inteiro válido".
[[noreturn]] void Invalido(const QString& Texto, const char* Oque) {
    throw std::runtime_error(
        QStringLiteral("'%1' não é %2").arg(Texto, QString::fromUtf8(Oque)).toStdString());
}

// The decimal digits of |Valor| for each power of ten from Alto down to -Casas, rounded half away
// from zero at the last one. Seventeen significant digits describe a double exactly enough: a
// value that prints as 0.125 is rounded up, as a person would.
std::vector<int> Digitos(double Valor, int Casas, int& Alto) {
    char buf[64];
    // Sixteen places after the point in scientific form give 17 significant digits: 0.125 becomes
    // "1.2500000000000000e-01".
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(Valor), std::chars_format::scientific, 16);
    const std::string s(buf, r.ptr);
    const std::string::size_type e = s.find('e');
    const int Expoente = std::stoi(s.substr(e + 1));
    std::string Significativos = s.substr(0, 1) + s.substr(2, e - 2);

    // Alto is at least 0, so the integer part always has a ones digit.
    Alto = std::max(Expoente, 0);
    auto Digito = [&](int Potencia) {
        // The digit of power p sits at index Expoente - p. For 0.125 (Expoente -1), p = -1 gives
        // index 0, the '1'. Powers outside the digits read as 0.
        const int i = Expoente - Potencia;
        return i >= 0 && i < int(Significativos.size()) ? Significativos[i] - '0' : 0;
    };
    std::vector<int> d;
    for (int p = Alto; p >= -Casas; --p)
        d.push_back(Digito(p));
    // With 0.125 and Casas 2, the digits are 0,1,2 and the next one is 5, so the result rounds to
    // 0,1,3.
    if (Digito(-Casas - 1) >= 5) {
        int i = int(d.size()) - 1;
        // The carry runs through nines. 9.99 at one place gives 9,9 with a next digit of 9, so
        // both become 0 and a leading 1 is inserted: 10.0, with Alto raised to 1.
        while (i >= 0 && d[i] == 9)
            d[i--] = 0;
        if (i >= 0) {
            ++d[i];
        } else {
            d.insert(d.begin(), 1);
            ++Alto;
        }
    }
    return d;
}

} // namespace

const TVornFormatSettings& FormatSettings() {
    return gFormato;
}

void AjustarFormatoRegional() {
    gFormato = TVornFormatSettings{};
    QLocale Local(QLocale::Portuguese, QLocale::Brazil);
    Local.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(Local);
}

QString FormatFloat(const QString& Formato, double Valor) {
    if (!std::isfinite(Valor)) return std::isnan(Valor) ? QStringLiteral("NAN") : QStringLiteral("INF");

    // Split the pattern into the text before the number, the number's placeholders and the text after.
    auto Marca = [](QChar c) { return c == '0' || c == '#' || c == '.' || c == ','; };
    qsizetype Inicio = 0;
    // The number starts at the first '0' or '#'. A '.' or ',' before it stays in the text before.
    while (Inicio < Formato.size() && Formato[Inicio] != '0' && Formato[Inicio] != '#')
        ++Inicio;
    qsizetype Fim = Inicio;
    while (Fim < Formato.size() && Marca(Formato[Fim]))
        ++Fim;
    const QString Antes = Formato.left(Inicio), Depois = Formato.mid(Fim),
                  Numero = Formato.mid(Inicio, Fim - Inicio);

    const qsizetype Ponto = Numero.indexOf('.');
    const QString Inteira = Ponto < 0 ? Numero : Numero.left(Ponto);
    const QString Decimal = Ponto < 0 ? QString() : Numero.mid(Ponto + 1);
    // Only '0' forces an integer digit; '#' only allows one.
    const int MinInteiros = int(Inteira.count('0'));
    const bool Milhares = Inteira.contains(',');
    const int MaxCasas = int(Decimal.count('0') + Decimal.count('#'));
    int MinCasas = 0;
    // MinCasas is the place of the last '0' among the decimals. "#.0#" gives MinCasas 1 and
    // MaxCasas 2.
    for (int i = 0, n = 0; i < Decimal.size(); ++i) {
        if (Decimal[i] == '0' || Decimal[i] == '#') ++n;
        if (Decimal[i] == '0') MinCasas = n;
    }

    int Alto = 0;
    const std::vector<int> d = Digitos(Valor, MaxCasas, Alto);
    QString Int, Dec;
    for (int p = Alto, i = 0; p >= -MaxCasas; --p, ++i)
        (p >= 0 ? Int : Dec).append(QChar('0' + d[i]));
    while (Int.size() > 1 && Int[0] == '0')
        Int.remove(0, 1);
    // A pattern with no '0' before the point drops a lone zero. 0.5 with "#.##" prints the decimal
    // separator followed by "5".
    if (Int == QLatin1String("0") && MinInteiros == 0) Int.clear();
    while (Int.size() < MinInteiros)
        Int.prepend('0');
    // Trailing zeros are dropped down to MinCasas, so 1.5 with "0.0##" prints one decimal.
    while (Dec.size() > MinCasas && Dec.endsWith('0'))
        Dec.chop(1);
    // A value that rounds to all zeros prints with no minus sign: -0.001 with "0.00" loses the
    // '-'.
    const bool Zero = !std::any_of(d.begin(), d.end(), [](int x) { return x != 0; });

    if (Milhares)
        for (qsizetype i = Int.size() - 3; i > 0; i -= 3)
            Int.insert(i, gFormato.ThousandSeparator);
    QString Texto = Int;
    if (!Dec.isEmpty()) Texto += gFormato.DecimalSeparator + Dec;
    // A value of 0 with a pattern such as "#" would otherwise print nothing.
    if (Texto.isEmpty()) Texto = QStringLiteral("0");
    if (Valor < 0 && !Zero) Texto.prepend('-');
    return Antes + Texto + Depois;
}

QString FloatToStr(double Valor) {
    QString Texto = QString::number(Valor, 'g', 15);
    Texto.replace('.', gFormato.DecimalSeparator);
    const qsizetype e = Texto.indexOf('e');
    if (e >= 0) {
        // 1e+20 -> 1E20, 1.5e-07 -> 1,5E-7
        QString Expoente = Texto.mid(e + 1);
        const bool Negativo = Expoente.startsWith('-');
        Expoente.remove(0, 1);
        // The exponent's sign character is removed first, then its leading zeros, so "e+20"
        // becomes "20".
        while (Expoente.size() > 1 && Expoente[0] == '0')
            Expoente.remove(0, 1);
        Texto = Texto.left(e) + 'E' + (Negativo ? QStringLiteral("-") : QString()) + Expoente;
    }
    return Texto;
}

double StrToFloat(const QString& Texto) {
    const QString t = Texto.trimmed();
    const QString Sep = QRegularExpression::escape(QString(gFormato.DecimalSeparator));
    // The pattern accepts an optional sign, then digits with an optional fraction, or the
    // separator followed by digits. An exponent may follow. Thousands separators are not accepted.
    const QRegularExpression Numero(
        QStringLiteral("^[+-]?([0-9]+(%1[0-9]*)?|%1[0-9]+)([eE][+-]?[0-9]+)?$").arg(Sep));
    if (!Numero.match(t).hasMatch()) Invalido(Texto, "um valor de ponto flutuante válido");
    QString c = t;
    c.replace(gFormato.DecimalSeparator, '.');
    bool ok = false;
    const double v = c.toDouble(&ok);
    // Text that passes the pattern can still overflow, as "1e999" does, and is rejected.
    if (!ok || !std::isfinite(v)) Invalido(Texto, "um valor de ponto flutuante válido");
    return v;
}

double StrToPreco(const QString& Texto) {
    const QString t = Texto.trimmed();
    const qsizetype Virgula = t.indexOf(gFormato.DecimalSeparator);
    QString Inteira = Virgula < 0 ? t : t.left(Virgula);
    const QString Decimais = Virgula < 0 ? QString() : t.mid(Virgula + 1);
    // Thousands separators are dropped from the integer part only; one among the decimals makes
    // them fail the digit check.
    Inteira.remove(gFormato.ThousandSeparator);
    static const QRegularExpression Digitos(QStringLiteral("^[0-9]*$"));
    const bool Numero = Digitos.match(Inteira).hasMatch() && Digitos.match(Decimais).hasMatch() &&
                        !(Inteira.isEmpty() && Decimais.isEmpty());
    qsizetype Zeros = 0;
    while (Zeros < Inteira.size() && Inteira[Zeros] == '0')
        ++Zeros;
    // More than nine integer digits, leading zeros aside, are rejected. So is a text that is only
    // the separator.
    if (!Numero || Inteira.size() - Zeros > 9) Invalido(Texto, "um valor de ponto flutuante válido");
    // The text is rebuilt with the separator so StrToFloat converts it. "5" becomes "5" followed
    // by the separator, which the pattern's optional fraction accepts.
    return StrToFloat(Inteira + gFormato.DecimalSeparator + Decimais);
}

int StrToInt(const QString& Texto) {
    static const QRegularExpression Inteiro(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = Texto.trimmed();
    // The pattern check comes first so that toLongLong sees only a sign and digits. The value is
    // read as 64 bits so that it can be range-checked against int.
    bool ok = Inteiro.match(t).hasMatch();
    const qlonglong v = ok ? t.toLongLong(&ok) : 0;
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        Invalido(Texto, "um valor inteiro válido");
    return int(v);
}

QString DateToStr(const QDate& Data) {
    return Data.toString(gFormato.ShortDateFormat);
}

QString TimeToStr(const QTime& Hora) {
    return Hora.toString(gFormato.ShortTimeFormat);
}

QDate StrToDate(const QString& Texto) {
    const QStringList Partes = Texto.trimmed().split(gFormato.DateSeparator);
    static const QRegularExpression Digitos(QStringLiteral("^[0-9]{1,4}$"));
    // The order is day, month, year: exactly three parts of one to four digits.
    if (Partes.size() == 3 && std::all_of(Partes.begin(), Partes.end(),
                                          [](const QString& p) { return Digitos.match(p).hasMatch(); })) {
        int Ano = Partes[2].toInt();
        // A year of one or two digits below 50 becomes 20xx, otherwise 19xx: "1/2/49" gives 2049,
        // "1/2/50" gives 1950.
        if (Partes[2].size() <= 2) Ano += Ano < 50 ? 2000 : 1900;
        const QDate d(Ano, Partes[1].toInt(), Partes[0].toInt());
        // Day and month have at most two digits. QDate rejects impossible dates such as 31/02.
        if (d.isValid() && Partes[0].size() <= 2 && Partes[1].size() <= 2) return d;
    }
    Invalido(Texto, "uma data válida");
}
