#pragma once
// The program-wide number and date format and every conversion between numbers or dates and text:
// decimal separator ',', thousands separator '.', dates "dd/MM/yyyy", times "hh:mm:ss". The price
// field, the price on the label, quantities and the dates of the invoice search all go through here.
// Conversion failures throw std::runtime_error with the text that could not be read.

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>

struct TVornFormatSettings {
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy"); // MM is the month, mm the minutes
    QString ShortTimeFormat = QStringLiteral("hh:mm:ss");
    QChar DateSeparator = QLatin1Char('/');
};

// The format in force.
const TVornFormatSettings& FormatSettings();

// Sets the program-wide format, and Brazilian Portuguese as the locale of the windows' own controls
// (calendars, date fields). The main window and every base window call it when they are created.
void AjustarFormatoRegional();

// A number written with a pattern of '0' (a digit always shown), '#' (a digit shown when needed),
// '.' (where the decimal separator goes) and ',' (anywhere before it: thousands are separated), with
// any other characters around the number kept as they are. Halves are rounded away from zero.
//   FormatFloat("##,##0.00", 1234.5) -> "1.234,50"     FormatFloat("000000000000", 7) -> "000000000007"
QString FormatFloat(const QString& Formato, double Valor);

// A number in its shortest form, at most 15 significant digits: 12.5 -> "12,5", 12 -> "12".
QString FloatToStr(double Valor);

// A number with ',' as the decimal separator and no thousands separator ("1234,56", " -2 ", "1,5E3").
double StrToFloat(const QString& Texto);

// A price typed by the operator: digits with ',' as the decimal separator, the thousands separators of
// the integer part ignored ("1.234.567,89", as the price field shows it), blanks around it allowed; at
// most 9 digits before the decimal separator (leading zeros aside) and never negative. Anything else
// (a sign, an exponent, ten digits) throws the message of StrToFloat, naming the text as typed.
double StrToPreco(const QString& Texto);

// A 32-bit signed integer, blanks around it allowed.
int StrToInt(const QString& Texto);

QString DateToStr(const QDate& Data);
QString TimeToStr(const QTime& Hora);
// A date "dd/mm/yyyy" (one-digit day and month, and two-digit years 1950-2049, are accepted too).
QDate StrToDate(const QString& Texto);
