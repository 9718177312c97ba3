#pragma once
// Number <-> text conversions with the locale's separators, read at every call. A text that does
// not read as a number throws ConvertError with the offending text.

#include <QChar>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace platform {

// The current locale's decimal and thousands separators (first character of each).
QChar DecimalSeparator();
QChar ThousandSeparator();

// General text of X: 15 significant digits, fixed notation for 1E-4 <= |X| < 1E15, otherwise
// "d.dddE-n" (no "+", no leading exponent zeros). NAN, INF and -INF for the special values.
QString FloatToStr(long double x);

// Leading blanks, optional sign, digits with at most one decimal separator (at least a digit or
// the separator), then optionally E/e with a signed exponent. Overflow is an error.
long double StrToFloat(const QString& text);

// Optional sign and decimal digits, or "$" and hexadecimal digits (two's complement, so
// "$FFFFFFFF" reads as -1 in 32 bits). Out of range is an error.
qint64 StrToInt64(const QString& text);
qint32 StrToInt(const QString& text);

// Inserts the thousands separator every three digits from the right into a run of digits.
QString GroupDigits(QStringView digits);
// The pattern "#,##0".
QString FormatThousands(qint64 value);

// Upper-case hexadecimal, zero-padded to at least `digits` digits (at least one). Negative
// values are written as their two's complement of the argument's width.
QString UIntToHex(quint64 value, int digits);
QString IntToHex(qint32 value, int digits);
QString IntToHex(qint64 value, int digits);

} // namespace platform
