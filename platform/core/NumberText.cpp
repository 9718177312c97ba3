/*
 * Turns numbers into text and back: floats to 15 significant digits, integers in decimal or `$`
 * hexadecimal, and grouped digits. For writing, printedDigits takes a float apart into Digits and
 * AppendFloat lays these out in plain or exponent form. For reading, the whole text must fit the
 * grammar, or a ConvertError carrying it is thrown. Separators come from the default QLocale
 * unless the caller passes them.
 */
#include "platform/core/NumberText.h"

#include "platform/core/CNumbers.h"
#include "platform/core/Exception.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

int hexDigitValue(QChar c)
{
    if (IsAsciiDigit(c))
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// Separators are single characters here, so only the first of a longer locale string is used.
QChar firstOr(const QString& s, QChar fallback)
{
    return s.isEmpty() ? fallback : s.front();
}

QChar decimalOf(const QLocale& locale) { return firstOr(locale.decimalPoint(), u'.'); }
QChar thousandOf(const QLocale& locale) { return firstOr(locale.groupSeparator(), u','); }

// Reads an integer of `bits` width (32 or 64); returns false when the text is not one.
bool readInteger(QStringView text, int bits, qint64& result)
{
    // The `$` must come first; `-$5` falls through to the decimal branch and is refused there.
    if (text.startsWith(u'$')) {
        if (text.size() == 1)
            return false;
        const quint64 limit = bits == 64 ? std::numeric_limits<quint64>::max() : 0xFFFFFFFFull;
        quint64 v = 0;
        for (qsizetype i = 1; i < text.size(); ++i) {
            const int d = hexDigitValue(text[i]);
            // Above limit >> 4 the next shift would lose bits. In 32 bits `$FFFFFFFF` passes, as v
            // is exactly 0xFFFFFFF before its last digit, while leading zeros may make the text
            // longer.
            if (d < 0 || v > (limit >> 4))
                return false;
            v = (v << 4) | quint64(d);
        }
        // The bits are taken as two's complement, so `$FFFFFFFF` read in 32 bits gives -1.
        result = bits == 64 ? qint64(v) : qint64(qint32(quint32(v)));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return false;
    // The negative side reaches one further: 2147483647 but -2147483648 in 32 bits.
    const quint64 maxMagnitude = (quint64(1) << (bits - 1)) - (negative ? 0 : 1);
    quint64 v = 0;
    for (; i < text.size(); ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
        const quint64 d = text[i].unicode() - u'0';
        // Tested before multiplying, so v cannot overflow: in 32 bits, after 214748364 a 7 still
        // passes and an 8 fails.
        if (v > (maxMagnitude - d) / 10)
            return false;
        v = v * 10 + d;
    }
    // Negated while unsigned, since the magnitude of the smallest qint64 has no positive signed
    // counterpart.
    result = negative ? qint64(0 - v) : qint64(v);
    return true;
}

constexpr int kSignificant = 15;

// A finite, non-zero number rounded to 15 significant digits, trailing zeros dropped.
struct Digits {
    bool negative = false;
    int exponent = 0;   // power of ten of the first digit
    // 1234.5 has the digits 12345, count 5 and exponent 3. The digits are characters without a
    // terminating zero, so count must bound every loop over them.
    int count = 0;
    char digit[kSignificant] = {};
};

void dropTrailingZeros(Digits& d)
{
    while (d.count > 1 && d.digit[d.count - 1] == '0')
        --d.count;
}

// The C library rounds exactly, to nearest with ties to even.
void printedDigits(long double x, Digits& d)
{
    char buf[64];
    PrintScientific(x, buf);
    // buf is "[-]d.ddddddddddddddde[+-]nn".
    const char* p = buf;
    d.negative = *p == '-';
    if (d.negative)
        ++p;
    d.count = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && d.count < kSignificant)
            d.digit[d.count++] = *p;
    d.exponent = std::atoi(p + 1);
    dropTrailingZeros(d);
}

void appendLatin1(NumberChars& out, const char* s)
{
    for (; *s; ++s)
        out.append(QLatin1Char(*s));
}

void appendDigits(NumberChars& out, const Digits& d, int from, int to)
{
    for (int i = from; i < to; ++i)
        out.append(QLatin1Char(d.digit[i]));
}

void appendZeros(NumberChars& out, qsizetype n)
{
    if (n > 0)
        out.resize(out.size() + n, QChar(u'0'));
}

} // namespace

QChar DecimalSeparator()
{
    return decimalOf(QLocale());
}

QChar ThousandSeparator()
{
    return thousandOf(QLocale());
}

Separators CurrentSeparators()
{
    const QLocale locale;
    return {decimalOf(locale), thousandOf(locale)};
}

void AppendFloat(NumberChars& out, long double x, QChar decimal, FloatNotation notation)
{
    if (std::isnan(x))
        return appendLatin1(out, "NAN");
    if (std::isinf(x))
        return appendLatin1(out, x < 0 ? "-INF" : "INF");
    // Zero has no place in Digits and is written here; a negative zero loses its sign.
    if (x == 0)
        return out.append(u'0');

    Digits d;
    printedDigits(x, d);
    if (d.negative)
        out.append(u'-');
    const int e = d.exponent;
    // General notation is plain for exponents -4 to 14: 0.0001 stays as it is, 0.00001 becomes
    // 1E-5 and 1000000000000000 becomes 1E15.
    if (notation == FloatNotation::Plain || (e >= -4 && e < 15)) {
        if (e < 0) {
            out.append(u'0');
            out.append(decimal);
            // 0.05 has e = -2, so one zero stands between the separator and the 5.
            appendZeros(out, -e - 1);
            appendDigits(out, d, 0, d.count);
        } else if (d.count <= e + 1) {
            appendDigits(out, d, 0, d.count);
            // 1500 has the digits 15 and e = 3, so two zeros fill the integer part and no
            // separator is written.
            appendZeros(out, e + 1 - d.count);
        } else {
            appendDigits(out, d, 0, e + 1);
            out.append(decimal);
            appendDigits(out, d, e + 1, d.count);
        }
    } else {
        appendDigits(out, d, 0, 1);
        if (d.count > 1) {
            out.append(decimal);
            appendDigits(out, d, 1, d.count);
        }
        out.append(u'E');
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "%d", e);
        appendLatin1(out, exponent);
    }
}

QString FloatToStr(long double x)
{
    NumberChars t;
    AppendFloat(t, x, DecimalSeparator(), FloatNotation::General);
    return ToString(t);
}

long double StrToFloat(QStringView text)
{
    return StrToFloat(text, DecimalSeparator());
}

long double StrToFloat(QStringView text, QChar decimal)
{
    // Throws, so the code after a call to it runs only for text that has passed the check.
    const auto fail = [text] { ThrowNotFloat(text.toString()); };
    const qsizetype size = text.size();
    const auto digitsFrom = [&](qsizetype& i) {
        const qsizetype start = i;
        while (i < size && IsAsciiDigit(text[i]))
            ++i;
        return text.mid(start, i - start);
    };
    qsizetype i = 0;
    // Only leading spaces are skipped; a trailing one fails at the check that the whole text was
    // used.
    while (i < size && text[i] == u' ')
        ++i;
    const QStringView sign = i < size && (text[i] == u'-' || text[i] == u'+') ? text.mid(i++, 1) : QStringView();
    const QStringView intDigits = digitsFrom(i);
    QStringView fracDigits;
    bool hasSep = false;
    if (i < size && text[i] == decimal) {
        hasSep = true;
        ++i;
        fracDigits = digitsFrom(i);
    }
    // Digits may be missing on either side of the separator, and a separator alone reads as 0;
    // without a separator there must be an integer digit.
    if (intDigits.isEmpty() && !hasSep)
        fail();
    QStringView exponent;   // its sign and digits
    if (i < size && (text[i] == u'E' || text[i] == u'e')) {
        const qsizetype start = ++i;
        if (i < size && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        if (digitsFrom(i).isEmpty())
            fail();
        exponent = text.mid(start, i - start);
    }
    if (i != size)
        fail();

    // The checked text, rewritten for the C library in its own locale.
    QVarLengthArray<char, 64> c;
    const auto add = [&c](QStringView s) {
        // Narrowing loses nothing, as only signs and ASCII digits get this far.
        for (QChar ch : s)
            c.append(char(ch.unicode()));
    };
    add(sign);
    add(intDigits.isEmpty() ? QStringView(u"0") : intDigits);
    c.append('.');
    add(fracDigits.isEmpty() ? QStringView(u"0") : fracDigits);
    if (!exponent.isEmpty()) {
        c.append('e');
        add(exponent);
    }
    c.append('\0');
    const long double v = ReadDecimal(c.data());
    // A number too large for the type comes back infinite and is refused like malformed text.
    if (std::isinf(v))
        fail();
    return v;
}

qint64 StrToInt64(QStringView text)
{
    qint64 v = 0;
    if (!readInteger(text, 64, v))
        ThrowNotInteger(text.toString());
    return v;
}

qint32 StrToInt(QStringView text)
{
    qint64 v = 0;
    if (!readInteger(text, 32, v))
        ThrowNotInteger(text.toString());
    return qint32(v);
}

void AppendGroupedDigits(NumberChars& out, QStringView digits, QChar thousand)
{
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before a digit when the digits left are a multiple of three: 1234567 is
        // split at i = 1 and i = 4, and the test i > 0 keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.append(thousand);
        out.append(digits[i]);
    }
}

QString GroupDigits(QStringView digits)
{
    NumberChars t;
    AppendGroupedDigits(t, digits, ThousandSeparator());
    return ToString(t);
}

QString FormatThousands(qint64 value)
{
    const QString plain = QString::number(value);
    // The minus is cut from the text instead of negating the value, which would overflow for the
    // smallest qint64.
    if (value < 0)
        return u'-' + GroupDigits(QStringView(plain).mid(1));
    return GroupDigits(plain);
}

QString UIntToHex(quint64 value, int digits)
{
    QString r = QString::number(value, 16).toUpper();
    // `digits` is a minimum: shorter text is padded with zeros, longer text is kept whole.
    if (r.size() < digits)
        r.prepend(QString(digits - r.size(), u'0'));
    return r;
}

QString IntToHex(qint32 value, int digits)
{
    // Made unsigned at 32 bits before widening, so -1 gives FFFFFFFF and not sixteen digits.
    return UIntToHex(quint32(value), digits);
}

QString IntToHex(qint64 value, int digits)
{
    return UIntToHex(quint64(value), digits);
}

} // namespace platform
