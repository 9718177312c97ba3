#pragma once
// The numeric edit's value model: reading its text, rounding, and building the display text.
// Free of any widget so that every mode can be checked on its own.
//
// Separators come from QLocale() once per call and are passed down. Floats are read after our
// own grammar check by strtold_l in the C locale, and the 15 digits of the general text come
// from snprintf("%.14Le") under the C locale, so the process locale never leaks in; both round
// exactly. One path per conversion: an exact fast path (a 128-bit product) was dropped, as the
// fields convert what a person types. Rounding's carry and the grouping work on the digit
// string, so values beyond 2^31 (and integer parts beyond 64 bits) stay right instead of
// failing or becoming 0. Hex accepts leading zeros beyond 8 (16) digits while the value fits.
// A whole number out of range (1E19, NaN, infinity) raises the conversion error: no long double
// is ever cast to an integer. valgrind computes long double in 64 bits: its results differ.

#include <QString>
#include <QtGlobal>

namespace controls {

enum TNumberType { ntDecimal, ntHex };
enum TRoundMode { rmDown, rmRound, rmUp };
enum TLimitOption : unsigned { loMax = 1, loMin = 2 };
using TLimitOptions = unsigned;

// The settings of an edit that shape its text.
struct TNumberFormat {
    TNumberType numberType = ntDecimal;
    TRoundMode roundMode = rmDown;
    int figure = -1;
    bool fixed = false;
    bool comma = false;
    bool validMinus = false;
    bool zeroVisible = true;
    bool limit = false;
    TLimitOptions limitOptions = loMax | loMin;
    long double min = 0;
    long double max = 0;
};

// Full decimal expansion of the general text: 15 significant digits, never an exponent.
QString FloatToPlainText(long double x);

// Removes thousands separators and control characters.
QString CleanNumberText(const QString& text);

// Cuts or rounds the fraction of a decimal text to `digits` digits; the magnitude is rounded,
// so rmDown cuts toward zero and rmRound/rmUp go away from zero. No padding.
QString RoundText(const QString& text, int digits, TRoundMode mode);

// Reads a text in the given mode. In decimal mode `text` is left cleaned (see CleanNumberText).
long double TextToValue(QString& text, TNumberType type, bool validMinus);

// `value` moved into the bounds that the limit settings enforce.
long double Clamp(long double value, const TNumberFormat& f);

// `value` rounded to a whole number by `mode`; out of the 64-bit range is a conversion error.
qint64 WholeNumber(long double value, TRoundMode mode);

// n limited to -2147483648 .. 2147483647.
qint32 ClampToInt32(qint64 n);

// An integer part ("-12", "+0012", "") as "#,##0"; not a signed run of digits reads as 0.
QString GroupIntegerPart(const QString& part);

// A decimal text with its integer part grouped (see GroupIntegerPart) and the rest kept; a
// leading "+" stays, and so does a leading "-" even where the integer part is 0 ("-0.5").
QString GroupNumberText(const QString& text);

// Hexadecimal text of a whole number: with validMinus a sign and the digits of |n|, otherwise
// n clamped to 32 bits in two's complement; padded to `figure` digits.
QString HexText(qint64 n, int figure, bool validMinus);

// Clamps `value`, builds the display text and leaves in `value` the number that text denotes.
// `currentText` is the edit's text (a leading "+" is kept).
QString FormatValue(const TNumberFormat& f, long double& value, const QString& currentText);

} // namespace controls
