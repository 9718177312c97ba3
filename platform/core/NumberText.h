#pragma once
// Number <-> text conversions with the locale's separators, read at every call (once for a
// whole conversion). A text that does not read as a number throws ConvertError with the
// offending text.

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>

namespace platform {

// A number's text while it is built: on the stack unless it is very long, one QString at the end.
using NumberChars = QVarLengthArray<QChar, 64>;
inline QStringView View(const NumberChars& t) { return QStringView(t.data(), t.size()); }
inline QString ToString(const NumberChars& t) { return QString(t.data(), t.size()); }
inline void Append(NumberChars& t, QStringView s) { t.append(s.data(), s.size()); }
// The digits 0 to 9 only, never other scripts' digits.
inline bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// A plain scan: QStringView::indexOf is built for long texts and costs more on a number's few.
inline qsizetype IndexOf(QStringView s, QChar c)
{
    const auto i = std::find(s.cbegin(), s.cend(), c);
    return i == s.cend() ? -1 : i - s.cbegin();
}

// The current locale's decimal and thousands separators (first character of each).
QChar DecimalSeparator();
QChar ThousandSeparator();

// Both separators, read together for a conversion that needs both.
struct Separators {
    QChar decimal;
    QChar thousand;
};
Separators CurrentSeparators();

// General text of X: 15 significant digits, fixed notation for 1E-4 <= |X| < 1E15, otherwise
// "d.dddE-n" (no "+", no leading exponent zeros). NAN, INF and -INF for the special values.
QString FloatToStr(long double x);

// Plain: the number of the general text written out in full, never with an exponent.
enum class FloatNotation { General, Plain };
void AppendFloat(NumberChars& out, long double x, QChar decimal, FloatNotation notation);

// Leading blanks, optional sign, digits with at most one decimal separator (at least a digit or
// the separator), then optionally E/e with a signed exponent. Overflow is an error.
long double StrToFloat(QStringView text);
long double StrToFloat(QStringView text, QChar decimal);

// Optional sign and decimal digits, or "$" and hexadecimal digits (two's complement, so
// "$FFFFFFFF" reads as -1 in 32 bits). Out of range is an error.
qint64 StrToInt64(QStringView text);
qint32 StrToInt(QStringView text);

// Inserts the thousands separator every three digits from the right into a run of digits.
QString GroupDigits(QStringView digits);
void AppendGroupedDigits(NumberChars& out, QStringView digits, QChar thousand);
// The pattern "#,##0".
QString FormatThousands(qint64 value);

// Upper-case hexadecimal, zero-padded to at least `digits` digits (at least one). Negative
// values are written as their two's complement of the argument's width.
QString UIntToHex(quint64 value, int digits);
QString IntToHex(qint32 value, int digits);
QString IntToHex(qint64 value, int digits);

} // namespace platform
