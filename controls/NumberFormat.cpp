#include "controls/NumberFormat.h"

#include "platform/Exception.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <limits>

namespace controls {

using platform::DecimalSeparator;

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Adds one to the magnitude of a signed run of digits, without any width limit.
QString incrementMagnitude(const QString& intPart)
{
    const bool negative = intPart.startsWith(u'-');
    QString digits = (negative || intPart.startsWith(u'+')) ? intPart.mid(1) : intPart;
    if (!std::all_of(digits.cbegin(), digits.cend(), isAsciiDigit))
        platform::ThrowNotInteger(intPart);
    qsizetype i = digits.size() - 1;
    for (; i >= 0 && digits[i] == u'9'; --i)
        digits[i] = u'0';
    if (i >= 0)
        digits[i] = QChar(digits[i].unicode() + 1);
    else
        digits.prepend(u'1');
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    return negative ? u'-' + digits : digits;
}

} // namespace

QString FloatToPlainText(long double x)
{
    const QString g = platform::FloatToStr(x);
    const qsizetype e = g.indexOf(u'E');
    if (e < 0)
        return g;
    const QChar sep = DecimalSeparator();
    QString m = g.left(e);
    const int n = g.mid(e + 1).toInt();
    const qsizetype point = m.indexOf(sep);
    const qsizetype fraction = point < 0 ? 0 : m.size() - point - 1;
    if (point >= 0)
        m.remove(point, 1);
    if (n < 0) {
        const QString z = u'0' + QString(sep) + QString(-n - 1, u'0');
        if (m.startsWith(u'-'))
            return u'-' + z + m.mid(1);
        return z + m;
    }
    return m + QString(qMax<qsizetype>(0, n - fraction), u'0');
}

QString CleanNumberText(const QString& text)
{
    const QChar group = platform::ThousandSeparator();
    QString r;
    r.reserve(text.size());
    for (QChar c : text)
        if (c != group && c.unicode() >= 0x20)
            r += c;
    return r;
}

QString RoundText(const QString& text, int digits, TRoundMode mode)
{
    const QString t = CleanNumberText(text);
    const qsizetype p = t.indexOf(DecimalSeparator());
    if (p < 0 || p == t.size() - 1 || digits < 0)
        return t;
    QString fraction = t.mid(p + 1);
    // An exponent after the fraction ("1.5E20") is left as it is.
    if (fraction.size() <= digits || !std::all_of(fraction.cbegin(), fraction.cend(), isAsciiDigit))
        return t;

    bool carry = false;
    if (mode == rmRound)
        carry = fraction[digits] >= u'5';
    else if (mode == rmUp)
        carry = std::any_of(fraction.cbegin() + digits, fraction.cend(), [](QChar c) { return c != u'0'; });
    fraction.truncate(digits);
    for (qsizetype i = digits - 1; carry && i >= 0; --i) {
        if (fraction[i] == u'9') {
            fraction[i] = u'0';
        } else {
            fraction[i] = QChar(fraction[i].unicode() + 1);
            carry = false;
        }
    }
    QString intPart = t.left(p);
    if (carry)
        intPart = incrementMagnitude(intPart);
    return intPart + DecimalSeparator() + fraction;
}

long double TextToValue(QString& text, TNumberType type, bool validMinus)
{
    if (text.isEmpty() || text == u"-" || text == u"+")
        return 0;
    if (type == ntHex) {
        if (!validMinus)
            return platform::StrToInt(u'$' + text);
        if (text.startsWith(u'-'))
            return -static_cast<long double>(platform::StrToInt64(u'$' + text.mid(1)));
        return platform::StrToInt64(u'$' + text);
    }
    text = CleanNumberText(text);
    if (text.isEmpty())
        return 0;
    if (!text.contains(DecimalSeparator()))
        return platform::StrToInt64(text);
    return platform::StrToFloat(text);
}

long double Clamp(long double value, const TNumberFormat& f)
{
    if (!f.limit)
        return value;
    if ((f.limitOptions & loMin) && value < f.min)
        value = f.min;
    if ((f.limitOptions & loMax) && value > f.max)
        value = f.max;
    return value;
}

qint64 WholeNumber(long double value, TRoundMode mode)
{
    const QString w = RoundText(FloatToPlainText(value), 0, mode);
    const qsizetype p = w.indexOf(DecimalSeparator());
    return platform::StrToInt64(p < 0 ? w : w.left(p));
}

qint32 ClampToInt32(qint64 n)
{
    return qint32(std::clamp<qint64>(n, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

QString GroupIntegerPart(const QString& part)
{
    const bool negative = part.startsWith(u'-');
    QString digits = (negative || part.startsWith(u'+')) ? part.mid(1) : part;
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), isAsciiDigit))
        return QStringLiteral("0");
    qsizetype lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == u'0')
        ++lead;
    digits.remove(0, lead);
    const QString grouped = platform::GroupDigits(digits);
    return negative && digits != u"0" ? u'-' + grouped : grouped;
}

QString HexText(qint64 n, int figure, bool validMinus)
{
    const int width = qMax(figure, 1);
    if (validMinus) {
        const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
        const QString digits = platform::UIntToHex(magnitude, width);
        return n < 0 ? u'-' + digits : digits;
    }
    return platform::IntToHex(ClampToInt32(n), width);
}

QString FormatValue(const TNumberFormat& f, long double& value, const QString& currentText)
{
    value = Clamp(value, f);
    const QChar sep = DecimalSeparator();
    QString r;
    if (f.numberType == ntHex) {
        r = HexText(WholeNumber(value, f.roundMode), f.figure, f.validMinus);
    } else {
        const bool plusLead = currentText.startsWith(u'+');
        r = RoundText(FloatToPlainText(value), f.figure, f.roundMode);
        if (f.comma) {
            const bool minusLead = r.startsWith(u'-');
            const qsizetype p = r.indexOf(sep);
            r = GroupIntegerPart(p < 0 ? r : r.left(p)) + (p < 0 ? QString() : r.mid(p));
            if (minusLead && !r.startsWith(u'-'))
                r.prepend(u'-');
        }
        if (f.figure >= 0 && f.fixed) {
            const qsizetype p = r.indexOf(sep);
            if (p < 0 && f.figure >= 1) {
                r += sep + QString(f.figure, u'0');
            } else if (p >= 0) {
                if (f.figure == 0) {
                    r.truncate(p);
                } else {
                    const qsizetype have = r.size() - p - 1;
                    if (have < f.figure)
                        r += QString(f.figure - have, u'0');
                    else
                        r.truncate(p + 1 + f.figure);
                }
            }
        }
        if (plusLead && !r.startsWith(u'-'))
            r.prepend(u'+');
        if (r.endsWith(sep))
            r.chop(1);
    }
    QString copy = r;
    const long double v = TextToValue(copy, f.numberType, f.validMinus);
    if (v == 0 && !f.zeroVisible)
        r.clear();
    value = v;
    return r;
}

} // namespace controls
