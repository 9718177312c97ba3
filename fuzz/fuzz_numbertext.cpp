// Number text: reading, rounding, the general text and the display text of the numeric edit,
// in both modes, every format and the separators of several locales. Each call either raises
// the conversion error or gives a text that reads back as the number it stands for.

#include "controls/NumberFormat.h"
#include "fuzz/FuzzNumbers.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <cmath>

using namespace controls;
using bingofuzz::DrawNumber;
using bingofuzz::DrawNumberText;

namespace {

QString show(long double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", x);
    return QString::fromLatin1(buf);
}

TNumberFormat drawFormat(FuzzedDataProvider& in)
{
    TNumberFormat f;
    f.numberType = in.ConsumeBool() ? ntHex : ntDecimal;
    f.roundMode = TRoundMode(in.ConsumeIntegralInRange(0, 2));
    f.figure = in.ConsumeIntegralInRange(-1, 24);
    f.fixed = in.ConsumeBool();
    f.comma = in.ConsumeBool();
    f.validMinus = in.ConsumeBool();
    f.zeroVisible = in.ConsumeBool();
    f.limit = in.ConsumeBool();
    f.limitOptions = in.ConsumeIntegralInRange(0u, 3u);
    f.min = DrawNumber(in);
    f.max = DrawNumber(in);
    if (f.min > f.max)   // the edit's setters keep them in order
        std::swap(f.min, f.max);
    return f;
}

QString describe(const TNumberFormat& f)
{
    return QStringLiteral(" [%1 round %2 figure %3%4%5%6%7 limit %8 options %9 min %10 max %11]")
        .arg(f.numberType == ntHex ? QStringLiteral("hex") : QStringLiteral("decimal"))
        .arg(int(f.roundMode))
        .arg(f.figure)
        .arg(f.fixed ? QStringLiteral(" fixed") : QString())
        .arg(f.comma ? QStringLiteral(" comma") : QString())
        .arg(f.validMinus ? QStringLiteral(" minus") : QString())
        .arg(f.zeroVisible ? QString() : QStringLiteral(" no-zero"))
        .arg(f.limit)
        .arg(f.limitOptions)
        .arg(show(f.min), show(f.max));
}

bool readable(const QString& text, long double& value)
{
    try {
        value = platform::StrToFloat(text);
        return true;
    } catch (const platform::ConvertError&) {
        return false;
    }
}

// The general text reads back within its 15 significant digits; the plain text is the same
// number written out.
void checkGeneralText(long double x)
{
    const QString general = platform::FloatToStr(x);
    if (std::isnan(x) || std::isinf(x))
        return;
    long double back = 0;
    FUZZ_CHECK(readable(general, back), show(x) + QStringLiteral(" -> ") + general);
    FUZZ_CHECK(std::fabs(back - x) <= std::fabs(x) * 1e-14L, show(x) + QStringLiteral(" -> ") + general + QStringLiteral(" -> ") + show(back));
    const QString plain = FloatToPlainText(x);
    long double plainBack = 0;
    FUZZ_CHECK(readable(plain, plainBack) && plainBack == back, show(x) + QStringLiteral(" -> ") + plain);
}

// Rounding cuts the fraction to `digits` and moves the magnitude the way the mode says.
void checkRound(const QString& text, int digits, TRoundMode mode)
{
    QString rounded;
    try {
        rounded = RoundText(text, digits, mode);
    } catch (const platform::ConvertError&) {
        return;
    }
    const QString clean = CleanNumberText(text);
    long double before = 0, after = 0;
    if (!readable(clean, before) || clean.contains(u'E') || clean.contains(u'e') || digits < 0)
        return;
    FUZZ_CHECK(readable(rounded, after), clean + QStringLiteral(" -> ") + rounded);
    const QString detail = clean + QStringLiteral(" -> ") + rounded + QStringLiteral(" mode ") + QString::number(mode);
    const qsizetype p = rounded.indexOf(platform::DecimalSeparator());
    FUZZ_CHECK(p < 0 || rounded.size() - p - 1 <= qMax(digits, int(clean.size() - clean.indexOf(platform::DecimalSeparator()) - 1)), detail);
    const long double step = std::pow(10.0L, -digits);
    const long double slack = std::fabs(before) * 1e-18L;
    if (mode == rmDown)
        FUZZ_CHECK(std::fabs(after) <= std::fabs(before), detail);
    if (mode == rmUp)
        FUZZ_CHECK(std::fabs(after) >= std::fabs(before), detail);
    FUZZ_CHECK(std::fabs(after - before) <= (mode == rmRound ? step / 2 : step) * (1 + 1e-15L) + slack, detail);
}

// The display text: only the characters of its mode, one separator, a sign in front only,
// the fraction the format asks for, reads back as the value left, and stays as it is when
// built again from itself.
void checkDisplay(const TNumberFormat& f, long double value, const QString& current)
{
    const long double entered = value;
    QString text;
    try {
        text = FormatValue(f, value, current);
    } catch (const platform::ConvertError&) {
        return;
    }
    const QChar sep = platform::DecimalSeparator();
    const QChar group = platform::ThousandSeparator();
    const QString detail = text + QStringLiteral(" from \"") + current + QStringLiteral("\" value ") + show(value) + describe(f);
    FUZZ_CHECK(!std::isnan(value), detail);
    if (text.isEmpty()) {
        FUZZ_CHECK(value == 0 && !f.zeroVisible, detail);
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool digit = c >= u'0' && c <= u'9';
        if (f.numberType == ntHex)
            FUZZ_CHECK(digit || (c >= u'A' && c <= u'F') || (c == u'-' && i == 0 && f.validMinus), detail);
        else
            FUZZ_CHECK(digit || c == sep || (c == group && f.comma) || ((c == u'-' || c == u'+') && i == 0), detail);
    }
    FUZZ_CHECK(text.count(sep) <= (f.numberType == ntHex ? 0 : 1), detail);
    const qsizetype p = text.indexOf(sep);
    if (f.numberType == ntDecimal && f.figure >= 0) {
        FUZZ_CHECK(p < 0 || text.size() - p - 1 <= f.figure, detail);
        if (f.fixed && f.figure > 0)
            FUZZ_CHECK(p >= 0 && text.size() - p - 1 == f.figure, detail);
    }
    QString copy = text;
    FUZZ_CHECK(TextToValue(copy, f.numberType, f.validMinus) == value, detail);
    // Built again from itself the number stays. (The text may differ: a cut fraction keeps a
    // trailing zero, "-249.30", that a fresh build drops; a zero cut from a small negative
    // loses its "-".) NAN and INF come only from program code, never from typing, and show
    // "0" with Comma on; they are left out here.
    if (!std::isfinite(entered))
        return;
    long double again = value;
    const QString rebuilt = FormatValue(f, again, text);
    FUZZ_CHECK(again == value, detail + QStringLiteral(" then \"") + rebuilt + u'"');
}

void checkRead(const QString& text, TNumberType type, bool validMinus)
{
    QString t = text;
    long double v = 0;
    try {
        v = TextToValue(t, type, validMinus);
    } catch (const platform::ConvertError&) {
        return;
    }
    FUZZ_CHECK(!std::isnan(v) && !std::isinf(v), text);
    if (type == ntDecimal)
        FUZZ_CHECK(!t.contains(platform::ThousandSeparator()), text + QStringLiteral(" left ") + t);
    if (type == ntHex && !validMinus)
        FUZZ_CHECK(v >= -2147483648.0L && v <= 2147483647.0L, text);
}

void checkWhole(long double x, TRoundMode mode)
{
    qint64 n = 0;
    try {
        n = WholeNumber(x, mode);
    } catch (const platform::ConvertError&) {
        return;
    }
    long double t = 0;
    const QString plain = FloatToPlainText(x);
    FUZZ_CHECK(readable(plain, t), plain);
    const long double whole = static_cast<long double>(n);
    const QString detail = plain + QStringLiteral(" -> ") + QString::number(n) + QStringLiteral(" mode ") + QString::number(mode);
    FUZZ_CHECK(std::fabs(whole - t) <= 1, detail);
    if (mode == rmDown)
        FUZZ_CHECK(std::fabs(whole) <= std::fabs(t), detail);
    if (mode == rmUp)
        FUZZ_CHECK(std::fabs(whole) >= std::fabs(t), detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    bingofuzz::UseLocale(in.ConsumeIntegral<unsigned char>());
    const TNumberFormat f = drawFormat(in);
    const long double value = DrawNumber(in);
    const QString current = DrawNumberText(in, 24);
    const QString text = DrawNumberText(in, 40);

    checkGeneralText(value);
    checkWhole(value, f.roundMode);
    checkRead(text, f.numberType, f.validMinus);
    checkRound(text, f.figure, f.roundMode);
    checkDisplay(f, value, current);
    QString typed = text;   // a text the operator typed, shown again on leaving the field
    try {
        const long double read = TextToValue(typed, f.numberType, f.validMinus);
        checkDisplay(f, read, text);
    } catch (const platform::ConvertError&) {
    }
    return 0;
}
