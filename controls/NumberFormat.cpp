/*
 * Turns the text of a numeric edit into a value, and a value back into display text. FormatValue
 * clamps the value, has writeRoundedValue expand it to plain decimal text and cut or round that,
 * then groups, pads and signs the characters and reads the finished text back through readText, so
 * that the value handed back is the one shown. Separators are fetched in the public functions and
 * passed down to the helpers, which append to the caller's buffer. writeRounded and
 * writeRoundedValue need that buffer empty, because they treat its whole content as the number.
 */
#include "controls/NumberFormat.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <limits>

namespace controls {

using platform::Append;
using platform::IndexOf;
using platform::IsAsciiDigit;
using platform::NumberChars;
using platform::Separators;
using platform::View;

namespace {

bool allDigits(QStringView s) { return std::all_of(s.cbegin(), s.cend(), IsAsciiDigit); }

bool startsWith(const NumberChars& t, QChar c) { return !t.isEmpty() && t.front() == c; }

// The digits without their leading zeros, keeping the last digit ("000" gives "0").
QStringView withoutLeadingZeros(QStringView digits)
{
    qsizetype lead = 0;
    // For an empty view the bound is -1, so the loop ends before it indexes anything.
    while (lead < digits.size() - 1 && digits[lead] == u'0')
        ++lead;
    return digits.mid(lead);
}

// Empty, or a sign alone: reads as 0 in either mode.
bool readsAsZero(QStringView t) { return t.isEmpty() || t == u"-" || t == u"+"; }

void appendCleaned(NumberChars& out, QStringView text, QChar thousand)
{
    for (QChar c : text)
        if (c != thousand && c.unicode() >= 0x20)
            out.append(c);
}

// Adds one to the magnitude of the signed run of digits before `end`, without any width limit.
void incrementMagnitude(NumberChars& t, qsizetype end)
{
    // intPart looks into t's own storage, so the result is built in r and t is replaced only at
    // the very end.
    const QStringView intPart = View(t).left(end);
    const bool negative = intPart.startsWith(u'-');
    NumberChars digits;
    Append(digits, (negative || intPart.startsWith(u'+')) ? intPart.mid(1) : intPart);
    // An empty run passes this test, and the carry then supplies the digit: ".96" rounded to one
    // digit arrives here as ".0" and leaves as "1.0".
    if (!allDigits(View(digits)))
        platform::ThrowNotInteger(intPart.toString());
    // Trailing nines become 0 until a digit can take the one: 1299 gives 1300. 999 runs out of
    // digits, i ends at -1 and a 1 goes in front.
    qsizetype i = digits.size() - 1;
    for (; i >= 0 && digits[i] == u'9'; --i)
        digits[i] = u'0';
    if (i >= 0)
        digits[i] = QChar(digits[i].unicode() + 1);
    else
        digits.insert(digits.cbegin(), QChar(u'1'));
    NumberChars r;
    if (negative)
        r.append(u'-');
    Append(r, withoutLeadingZeros(View(digits)));
    Append(r, View(t).mid(end));
    t = r;
}

// RoundText into `out`, which starts empty.
void writeRounded(NumberChars& out, QStringView text, int digits, TRoundMode mode, const Separators& seps)
{
    appendCleaned(out, text, seps.thousand);
    const QStringView t = View(out);
    const qsizetype p = IndexOf(t, seps.decimal);
    // With no separator, nothing behind it, or a negative digit count (the default figure is -1),
    // the text is cleaned but not rounded.
    if (p < 0 || p == t.size() - 1 || digits < 0)
        return;
    const QStringView fraction = t.mid(p + 1);
    // An exponent after the fraction ("1.5E20") is left as it is.
    if (fraction.size() <= digits || !allDigits(fraction))
        return;

    // The dropped digits are inspected before out is cut, as fraction looks into it. rmRound tests
    // the first dropped digit alone, rmUp all of them: 1.204 cut to one digit gives 1.2 with
    // rmRound and 1.3 with rmUp. rmDown leaves carry false.
    bool carry = false;
    if (mode == rmRound)
        carry = fraction[digits] >= u'5';
    else if (mode == rmUp)
        carry = std::any_of(fraction.cbegin() + digits, fraction.cend(), [](QChar c) { return c != u'0'; });
    // The separator survives even for 0 digits, so 12.7 is left as "12." and the callers deal with
    // the bare separator.
    out.resize(p + 1 + digits);
    // The carry moves left through the nines and stops at the separator. If it is still set there,
    // it passes to the integer part: 9.96 to one digit goes from 9.9 to 9.0 and then to 10.0.
    for (qsizetype i = p + digits; carry && i > p; --i) {
        if (out[i] == u'9') {
            out[i] = u'0';
        } else {
            out[i] = QChar(out[i].unicode() + 1);
            carry = false;
        }
    }
    if (carry)
        incrementMagnitude(out, p);
}

// RoundText(FloatToPlainText(x), digits) into `out`, which starts empty.
void writeRoundedValue(NumberChars& out, long double x, int digits, TRoundMode mode, const Separators& seps)
{
    NumberChars plain;
    platform::AppendFloat(plain, x, seps.decimal, platform::FloatNotation::Plain);
    writeRounded(out, View(plain), digits, mode, seps);
}

void appendGroupedInteger(NumberChars& out, QStringView part, QChar thousand)
{
    const bool negative = part.startsWith(u'-');
    QStringView digits = (negative || part.startsWith(u'+')) ? part.mid(1) : part;
    if (digits.isEmpty() || !allDigits(digits))
        return out.append(u'0');
    digits = withoutLeadingZeros(digits);
    // Zero takes no sign here, so "-0" gives "0"; appendGroupedNumber puts the minus back where
    // the fraction may need it.
    if (negative && digits != u"0")
        out.append(u'-');
    platform::AppendGroupedDigits(out, digits, thousand);
}

// GroupNumberText into `out`.
void appendGroupedNumber(NumberChars& out, QStringView text, const Separators& seps)
{
    const bool plusLead = text.startsWith(u'+');
    const bool minusLead = text.startsWith(u'-');
    if (plusLead)
        out.append(u'+');
    // Marks where the integer part begins, after a plus that appendGroupedInteger would have
    // dropped.
    const qsizetype start = out.size();
    const qsizetype p = IndexOf(text, seps.decimal);
    appendGroupedInteger(out, p < 0 ? text : text.left(p), seps.thousand);
    if (minusLead && out[start] != u'-')
        out.insert(out.cbegin() + start, QChar(u'-'));   // keeps the sign of -0.5
    if (p >= 0)
        Append(out, text.mid(p));
}

// TextToValue with the separators given; `cleaned`, if any, receives the decimal text cleaned
// before it is read (it may be `text`'s own string: `text` is not read after that).
long double readText(QStringView text, TNumberType type, bool validMinus, const Separators& seps, QString* cleaned)
{
    if (readsAsZero(text))
        return 0;
    if (type == ntHex) {
        const auto dollar = [](QStringView digits) { return u'$' + digits.toString(); };
        if (!validMinus)
            return platform::StrToInt(dollar(text));
        // The minus is taken off before the $ goes on and is applied to the result, because
        // HexText writes a sign and a magnitude when validMinus is set.
        if (text.startsWith(u'-'))
            return -static_cast<long double>(platform::StrToInt64(dollar(text.mid(1))));
        return platform::StrToInt64(dollar(text));
    }
    NumberChars t;
    appendCleaned(t, text, seps.thousand);
    // Cleaning only removes characters, so an equal length means that nothing changed and the
    // string needs no write.
    if (cleaned && t.size() != text.size())
        *cleaned = platform::ToString(t);
    // A text made up of thousands separators alone cleans down to nothing.
    if (t.isEmpty())
        return 0;
    // Without a decimal separator the text is read as a 64-bit integer, so a larger whole number
    // raises the conversion error although a long double could hold it.
    if (IndexOf(View(t), seps.decimal) < 0)
        return platform::StrToInt64(View(t));
    return platform::StrToFloat(View(t), seps.decimal);
}

} // namespace

QString FloatToPlainText(long double x)
{
    NumberChars t;
    platform::AppendFloat(t, x, platform::DecimalSeparator(), platform::FloatNotation::Plain);
    return platform::ToString(t);
}

QString CleanNumberText(const QString& text)
{
    NumberChars t;
    appendCleaned(t, text, platform::ThousandSeparator());
    return platform::ToString(t);
}

QString RoundText(const QString& text, int digits, TRoundMode mode)
{
    NumberChars t;
    writeRounded(t, text, digits, mode, platform::CurrentSeparators());
    return platform::ToString(t);
}

long double TextToValue(QString& text, TNumberType type, bool validMinus)
{
    return readText(text, type, validMinus, platform::CurrentSeparators(), &text);
}

long double Clamp(long double value, const TNumberFormat& f)
{
    if (!f.limit)
        return value;
    // The lower bound goes first, so if min lies above max the result is max. NaN fails both
    // comparisons and passes through unchanged.
    if ((f.limitOptions & loMin) && value < f.min)
        value = f.min;
    if ((f.limitOptions & loMax) && value > f.max)
        value = f.max;
    return value;
}

qint64 WholeNumber(long double value, TRoundMode mode)
{
    const Separators seps = platform::CurrentSeparators();
    NumberChars w;
    // Going by way of the decimal text gives the same digits and carry as the display: 2.5 with
    // rmRound becomes "3." and is read as 3.
    writeRoundedValue(w, value, 0, mode, seps);
    const QStringView t = View(w);
    // Looked up after the rounding, since a carry can lengthen the integer part, as when 9.7
    // becomes "10.".
    const qsizetype p = IndexOf(t, seps.decimal);
    return platform::StrToInt64(p < 0 ? t : t.left(p));
}

qint32 ClampToInt32(qint64 n)
{
    return qint32(std::clamp<qint64>(n, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

QString GroupIntegerPart(const QString& part)
{
    NumberChars t;
    appendGroupedInteger(t, part, platform::ThousandSeparator());
    return platform::ToString(t);
}

QString GroupNumberText(const QString& text)
{
    NumberChars t;
    appendGroupedNumber(t, text, platform::CurrentSeparators());
    return platform::ToString(t);
}

QString HexText(qint64 n, int figure, bool validMinus)
{
    // A figure of 0 or -1 still asks for one digit.
    const int width = qMax(figure, 1);
    if (validMinus) {
        // Negated as unsigned, because -n would overflow for the lowest qint64; this way it yields
        // 2^63.
        const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
        const QString digits = platform::UIntToHex(magnitude, width);
        return n < 0 ? u'-' + digits : digits;
    }
    return platform::IntToHex(ClampToInt32(n), width);
}

QString FormatValue(const TNumberFormat& f, long double& value, const QString& currentText)
{
    value = Clamp(value, f);
    const Separators seps = platform::CurrentSeparators();
    NumberChars r;
    if (f.numberType == ntHex) {
        Append(r, HexText(WholeNumber(value, f.roundMode), f.figure, f.validMinus));
    } else {
        writeRoundedValue(r, value, f.figure, f.roundMode, seps);
        if (f.comma) {
            NumberChars grouped;
            appendGroupedNumber(grouped, View(r), seps);
            r = grouped;
        }
        // Brings the fraction to exactly figure digits, which rounding alone never pads: with
        // figure 2, "12" becomes "12.00" and "1.5" becomes "1.50".
        if (f.figure >= 0 && f.fixed) {
            const qsizetype p = IndexOf(View(r), seps.decimal);
            if (p < 0 && f.figure >= 1) {
                r.append(seps.decimal);
                r.resize(r.size() + f.figure, QChar(u'0'));
            } else if (p >= 0) {
                const qsizetype have = r.size() - p - 1;
                if (f.figure == 0)
                    r.resize(p);
                else if (have < f.figure)
                    r.resize(p + 1 + f.figure, QChar(u'0'));
                else
                    r.resize(p + 1 + f.figure);
            }
        }
        if (currentText.startsWith(u'+') && !startsWith(r, u'-'))
            r.insert(r.cbegin(), QChar(u'+'));
        // Rounding to 0 digits without fixed leaves a bare separator, as in "3.", which goes here.
        if (!r.isEmpty() && r.back() == seps.decimal)
            r.removeLast();
    }
    // Reading the finished text back makes value match the display: 2.345 cut to two digits is
    // shown as 2.34 and returned as 2.34. A hidden zero gives an empty text, yet value is still
    // set.
    const long double v = readText(View(r), f.numberType, f.validMinus, seps, nullptr);
    value = v;
    return v == 0 && !f.zeroVisible ? QString() : platform::ToString(r);
}

} // namespace controls
