/*
 * Converts numbers to text and back. The writers take digits from C or Qt formatting and insert
 * the locale's separators themselves. StrToFloat goes the other way: it checks the text by hand,
 * rebuilds it with a '.' and lets the C library convert it under a fixed "C" locale. StrToInt and
 * StrToInt64 share readInteger, which checks the range for the width asked. Thousands separators
 * are written but have no case in the readers.
 */
#include "platform/NumberText.h"

#include "platform/Exception.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace platform {

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int hexDigitValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// The C library's conversions follow the process locale; ours must not.
locale_t cLocale()
{
    // Created once and kept for the life of the process.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

// Reads an integer of `bits` width (32 or 64); returns false when the text is not one.
bool readInteger(const QString& text, int bits, qint64& result)
{
    if (text.startsWith(u'$')) {
        if (text.size() == 1)
            return false;
        const quint64 limit = bits == 64 ? std::numeric_limits<quint64>::max() : 0xFFFFFFFFull;
        quint64 v = 0;
        for (qsizetype i = 1; i < text.size(); ++i) {
            const int d = hexDigitValue(text[i]);
            // Tests before shifting, so no bits are lost: in 32 bits v may be at most 0x0FFFFFFF
            // when another digit comes. Leading zeros therefore cost nothing, however many there
            // are.
            if (d < 0 || v > (limit >> 4))
                return false;
            v = (v << 4) | quint64(d);
        }
        // Narrowing to 32 bits first makes the top bit a sign: "$80000000" gives -2147483648.
        result = bits == 64 ? qint64(v) : qint64(qint32(quint32(v)));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return false;
    // The negative side reaches one further: in 32 bits 2147483648 after a minus, 2147483647
    // otherwise.
    const quint64 maxMagnitude = (quint64(1) << (bits - 1)) - (negative ? 0 : 1);
    quint64 v = 0;
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            return false;
        const quint64 d = text[i].unicode() - u'0';
        // Rearranged so that v * 10 + d cannot overflow. With a maximum of 2147483647 and v =
        // 214748364, a 7 passes, but an 8 lowers the bound to 214748363 and is refused.
        if (v > (maxMagnitude - d) / 10)
            return false;
        v = v * 10 + d;
    }
    // Negated while unsigned, because the lowest qint64 has no positive counterpart.
    result = negative ? qint64(0 - v) : qint64(v);
    return true;
}

} // namespace

QChar DecimalSeparator()
{
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar(u'.') : s.front();
}

QChar ThousandSeparator()
{
    const QString s = QLocale().groupSeparator();
    return s.isEmpty() ? QChar(u',') : s.front();
}

QString FloatToStr(long double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Catches negative zero too, which would otherwise come out as "-0".
    if (x == 0)
        return QStringLiteral("0");

    char buf[64];
    // One digit before the point and 14 after make the 15 significant ones. Rounding happens here,
    // so the exponent read below already includes a carry such as 9.99... becoming 1E1.
    std::snprintf(buf, sizeof buf, "%.14Le", x);
    // buf is "[-]d.ddddddddddddddde[+-]nn"; the point may be the process locale's.
    QString digits;
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.append(QLatin1Char(*p));
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const QChar sep = DecimalSeparator();
    QString r = negative ? QStringLiteral("-") : QString();
    if (exponent >= -4 && exponent < 15) {
        // For 0.00123 the digits are "123" and the exponent is -3, so two zeros follow the
        // separator.
        if (exponent < 0) {
            r += u'0';
            r += sep;
            r += QString(-exponent - 1, u'0');
            r += digits;
        } else if (digits.size() <= exponent + 1) {
            // Restores zeros stripped above: 1500 has digits "15" and exponent 3, so two are
            // added.
            r += digits + QString(exponent + 1 - digits.size(), u'0');
        } else {
            r += digits.left(exponent + 1) + sep + digits.mid(exponent + 1);
        }
    } else {
        r += digits.front();
        if (digits.size() > 1)
            r += sep + digits.mid(1);
        r += u'E';
        r += QString::number(exponent);
    }
    return r;
}

long double StrToFloat(const QString& text)
{
    const QChar sep = DecimalSeparator();
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    QByteArray c;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        c.append(char(text[i++].unicode()));
    QByteArray intDigits, fracDigits;
    while (i < text.size() && isAsciiDigit(text[i]))
        intDigits.append(char(text[i++].unicode()));
    bool hasSep = false;
    if (i < text.size() && text[i] == sep) {
        hasSep = true;
        ++i;
        while (i < text.size() && isAsciiDigit(text[i]))
            fracDigits.append(char(text[i++].unicode()));
    }
    // A lone separator gets past this and reads as zero, since both missing parts are filled with
    // "0" below.
    if (intDigits.isEmpty() && !hasSep)
        ThrowNotFloat(text);
    c += intDigits.isEmpty() ? QByteArray("0") : intDigits;
    c += '.';
    c += fracDigits.isEmpty() ? QByteArray("0") : fracDigits;
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        c += 'e';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            c.append(char(text[i++].unicode()));
        const qsizetype start = i;
        while (i < text.size() && isAsciiDigit(text[i]))
            c.append(char(text[i++].unicode()));
        if (i == start)
            ThrowNotFloat(text);
    }
    // Anything left over is refused, trailing blanks included.
    if (i != text.size())
        ThrowNotFloat(text);
    const long double v = strtold_l(c.constData(), nullptr, cLocale());
    // Only overflow is caught; a value too small to represent comes back as zero or a tiny number.
    if (std::isinf(v))
        ThrowNotFloat(text);
    return v;
}

qint64 StrToInt64(const QString& text)
{
    qint64 v = 0;
    if (!readInteger(text, 64, v))
        ThrowNotInteger(text);
    return v;
}

qint32 StrToInt(const QString& text)
{
    qint64 v = 0;
    if (!readInteger(text, 32, v))
        ThrowNotInteger(text);
    return qint32(v);
}

QString GroupDigits(QStringView digits)
{
    const QChar sep = ThousandSeparator();
    QString r;
    r.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: "1234567" gets a separator before the 2 and before the
        // 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            r += sep;
        r += digits[i];
    }
    return r;
}

QString FormatThousands(qint64 value)
{
    const QString plain = QString::number(value);
    // Takes the sign off the text instead of negating the value, which would overflow for the
    // lowest qint64.
    if (value < 0)
        return u'-' + GroupDigits(QStringView(plain).mid(1));
    return GroupDigits(plain);
}

QString UIntToHex(quint64 value, int digits)
{
    QString r = QString::number(value, 16).toUpper();
    // Only pads; a number longer than the requested width is kept whole.
    if (r.size() < digits)
        r.prepend(QString(digits - r.size(), u'0'));
    return r;
}

QString IntToHex(qint32 value, int digits)
{
    // Going through quint32 stops sign extension: -1 gives "FFFFFFFF", not sixteen F's.
    return UIntToHex(quint32(value), digits);
}

QString IntToHex(qint64 value, int digits)
{
    return UIntToHex(quint64(value), digits);
}

} // namespace platform
