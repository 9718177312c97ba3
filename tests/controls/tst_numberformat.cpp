/*
 * Table-driven Qt tests for five number routines: FloatToPlainText, TextToValue, RoundText,
 * WholeNumber and FormatValue. Each test slot has a partner ending in _data that fills its rows,
 * and the slot then runs once per row. Rows carry texts in one neutral notation, with "." for
 * decimals and "," for groups; the slot puts the row's locale in force and passes these texts
 * through Localized before using them. WholeNumber is the exception, as it takes and returns
 * numbers only. Two of the routines also change the argument they are given, so their tests check
 * the caller's variable after the call as well as the result.
 */
#include "controls/NumberFormat.h"
#include "platform/core/Exception.h"
#include "tests/support/NumberLocales.h"
#include "tests/support/TestEnvironment.h"

#include <functional>
#include <limits>

// Lets these types serve as test columns: addColumn and QFETCH carry cell values through Qt's
// meta-type system, which has no built-in entry for long double or for the control's own types.
Q_DECLARE_METATYPE(long double)
Q_DECLARE_METATYPE(controls::TNumberFormat)
Q_DECLARE_METATYPE(controls::TRoundMode)
Q_DECLARE_METATYPE(controls::TNumberType)

using namespace controls;
using bingotest::AddLocaleRows;
using bingotest::Localized;

namespace {

// Builds a format from the defaults and applies only the changes a row cares about, so a row shows
// just the settings that matter to it. A change to the defaults of TNumberFormat therefore affects
// the expected results of many rows.
TNumberFormat fmt(const std::function<void(TNumberFormat&)>& change = {})
{
    TNumberFormat f;
    // An empty std::function throws when called, and fmt() without an argument passes exactly
    // that.
    if (change)
        change(f);
    return f;
}

// Full texts of the two conversion errors, with %1 standing for the rejected input. textToValue
// compares them literally, so a change of wording in the library has to be repeated here.
const QString kNotInteger = QStringLiteral("'%1' は整数ではありません");
const QString kNotFloat = QStringLiteral("'%1' は浮動小数点数ではありません");

} // namespace

class TestNumberFormat : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every row, also after a failed one, so the default locale of one
    // row can't leak into the next row or into a slot that sets none.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void plainText_data()
    {
        // AddLocaleRows is given no locale by its callers; it fills this first column itself. The
        // remaining arguments must match the other columns in order and type.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<long double>("value");
        QTest::addColumn<QString>("expected");
        AddLocaleRows("72", 72.0L, QStringLiteral("72"));
        AddLocaleRows("fixed notation", 0.0001L, QStringLiteral("0.0001"));
        // Small values must come out without an exponent, which general float formatting would
        // switch to here.
        AddLocaleRows("small", 0.00001L, QStringLiteral("0.00001"));
        AddLocaleRows("small negative", -2.5E-6L, QStringLiteral("-0.0000025"));
        AddLocaleRows("small fraction", 1.5E-7L, QStringLiteral("0.00000015"));
        AddLocaleRows("small negative fraction", -1.5E-7L, QStringLiteral("-0.00000015"));
        AddLocaleRows("large", 1E20L, QStringLiteral("100000000000000000000"));
        // Only 15 significant digits survive: 123456789012345678 becomes 123456789012346 followed
        // by three zeros.
        AddLocaleRows("large rounded", 1.23456789012345678E17L, QStringLiteral("123456789012346000"));
        AddLocaleRows("negative large", -1.5E16L, QStringLiteral("-15000000000000000"));
    }
    void plainText()
    {
        QFETCH(QString, locale);
        QFETCH(long double, value);
        QFETCH(QString, expected);
        // Has to come before Localized, which takes no locale argument and so depends on the one
        // in force.
        bingotest::UseLocale(locale);
        QCOMPARE(FloatToPlainText(value), Localized(expected));
    }

    void textToValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TNumberType>("type");
        QTest::addColumn<bool>("validMinus");
        QTest::addColumn<long double>("expected");
        QTest::addColumn<QString>("cleaned");   // the caller's text afterwards; empty: an error
        // A null text in the last column marks a row that must fail; the 0.0L beside it is then
        // never compared.
        const QString err;
        AddLocaleRows("grouped", QStringLiteral("1,234.5"), ntDecimal, false, 1234.5L, QStringLiteral("1234.5"));
        AddLocaleRows("control characters", QStringLiteral("\t1\n2"), ntDecimal, false, 12.0L, QStringLiteral("12"));
        // A lone separator or a lone minus counts as zero and stays in the text, so a half-typed
        // entry is not an error.
        AddLocaleRows("separator", QStringLiteral("."), ntDecimal, false, 0.0L, QStringLiteral("."));
        AddLocaleRows("plus", QStringLiteral("+12"), ntDecimal, false, 12.0L, QStringLiteral("+12"));
        AddLocaleRows("minus alone", QStringLiteral("-"), ntDecimal, false, 0.0L, QStringLiteral("-"));
        AddLocaleRows("only a group separator", QStringLiteral(","), ntDecimal, false, 0.0L, QString());
        AddLocaleRows("int64 max", QStringLiteral("9223372036854775807"), ntDecimal, false,
                      9223372036854775807.0L, QStringLiteral("9223372036854775807"));
        // The fraction makes the difference: the same 20 digits without ".5" exceed 64 bits and
        // are rejected in a later row.
        AddLocaleRows("20 digits with fraction", QStringLiteral("12345678901234567890.5"), ntDecimal, false,
                      12345678901234567890.5L, QStringLiteral("12345678901234567890.5"));
        AddLocaleRows("hex", QStringLiteral("FF"), ntHex, false, 255.0L, QStringLiteral("FF"));
        // Without validMinus, eight hex digits are read as a signed 32-bit number, so FFFFFFFF is
        // -1. With validMinus the sign is written out instead, and the same digits give
        // 4294967295.
        AddLocaleRows("hex minus one", QStringLiteral("FFFFFFFF"), ntHex, false, -1.0L, QStringLiteral("FFFFFFFF"));
        AddLocaleRows("hex 32 bits unsigned", QStringLiteral("FFFFFFFF"), ntHex, true, 4294967295.0L, QStringLiteral("FFFFFFFF"));
        AddLocaleRows("hex negative", QStringLiteral("-FF"), ntHex, true, -255.0L, QStringLiteral("-FF"));
        // Group separators are stripped from decimal text only; in hex the comma stays and makes
        // the text invalid.
        AddLocaleRows("hex grouped is kept", QStringLiteral("F,F"), ntHex, false, 0.0L, err);
        AddLocaleRows("20 digits", QStringLiteral("12345678901234567890"), ntDecimal, false, 0.0L, err);
        AddLocaleRows("letter", QStringLiteral("12a"), ntDecimal, false, 0.0L, err);
        AddLocaleRows("two separators", QStringLiteral("1.2.3"), ntDecimal, false, 0.0L, err);
        // Nine digits are too many for the 32-bit reading used without validMinus. With it the
        // limit is wider, and the next row passes it with 17 digits, one more than 64 bits can
        // hold.
        AddLocaleRows("9 hex digits", QStringLiteral("123456789"), ntHex, false, 0.0L, err);
        AddLocaleRows("17 hex digits", QStringLiteral("-12345678901234567"), ntHex, true, 0.0L, err);
        AddLocaleRows("minus without signed hex", QStringLiteral("-FF"), ntHex, false, 0.0L, err);
    }
    void textToValue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(TNumberType, type);
        QFETCH(bool, validMinus);
        QFETCH(long double, expected);
        QFETCH(QString, cleaned);
        bingotest::UseLocale(locale);
        // A named variable is needed because TextToValue writes the cleaned text back into it.
        QString t = Localized(text);
        // Tested on the neutral row text, before localization. This row needs its own branch
        // because its cleaned text is empty, which the code below would take for an expected
        // error.
        if (text == u",") {
            // Cleaning leaves nothing: zero, and the caller's text is emptied.
            COMPARE_LD(TextToValue(t, type, validMinus), 0.0L);
            QCOMPARE(t, QString());
            return;
        }
        try {
            const long double v = TextToValue(t, type, validMinus);
            QVERIFY2(!cleaned.isEmpty(), "no conversion error");
            COMPARE_LD(v, expected);
            QCOMPARE(t, Localized(cleaned));
        } catch (const platform::ConvertError& e) {
            // An error in a row that expected success fails here and reports the message.
            QVERIFY2(cleaned.isEmpty(), qPrintable(e.Message()));
            // Hexadecimal text is read as "$" and its digits, and the error shows that reading.
            const QString read = type == ntHex ? u'$' + (validMinus ? t.mid(1) : t) : t;
            // Either message will do, as integer and floating-point rows share this check. With
            // validMinus the first character is dropped unseen, so "-123" would be looked for as
            // "$123"; a new failing hex row with validMinus must therefore start with a minus.
            QVERIFY2(e.Message() == kNotInteger.arg(read) || e.Message() == kNotFloat.arg(read),
                     qPrintable(e.Message()));
        }
    }

    void roundText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        QTest::addColumn<TRoundMode>("mode");
        QTest::addColumn<QString>("expected");
        const QString s = QStringLiteral("1.239");
        // RoundText only shortens a fraction: 1.5 at two digits stays 1.5. Padding with zeros is
        // tested under formatValue.
        AddLocaleRows("no padding", QStringLiteral("1.5"), 2, rmUp, QStringLiteral("1.5"));
        AddLocaleRows("down", s, 2, rmDown, QStringLiteral("1.23"));
        AddLocaleRows("round", s, 2, rmRound, QStringLiteral("1.24"));
        AddLocaleRows("up", s, 2, rmUp, QStringLiteral("1.24"));
        // Rounding up looks at all dropped digits, not just the first: in 1.2301 the cut part is
        // "01", and its 1 is enough to give 1.24.
        AddLocaleRows("up on a late digit", QStringLiteral("1.2301"), 2, rmUp, QStringLiteral("1.24"));
        AddLocaleRows("up on a small digit", QStringLiteral("1.001"), 2, rmUp, QStringLiteral("1.01"));
        AddLocaleRows("round half", QStringLiteral("1.245"), 2, rmRound, QStringLiteral("1.25"));
        AddLocaleRows("round below half", QStringLiteral("1.2449"), 2, rmRound, QStringLiteral("1.24"));
        AddLocaleRows("carry into integer", QStringLiteral("9.99"), 1, rmRound, QStringLiteral("10.0"));
        AddLocaleRows("carry through fraction", QStringLiteral("0.996"), 2, rmRound, QStringLiteral("1.00"));
        AddLocaleRows("negative carry", QStringLiteral("-1.96"), 1, rmRound, QStringLiteral("-2.0"));
        // The sign and the trailing separator both remain, so -0.4 at zero digits gives "-0." and
        // not "0".
        AddLocaleRows("negative zero", QStringLiteral("-0.4"), 0, rmRound, QStringLiteral("-0."));
        AddLocaleRows("negative zero carry", QStringLiteral("-0.5"), 0, rmRound, QStringLiteral("-1."));
        AddLocaleRows("zero digits", QStringLiteral("12.5"), 0, rmRound, QStringLiteral("13."));
        AddLocaleRows("zero digits down", QStringLiteral("12.5"), 0, rmDown, QStringLiteral("12."));
        AddLocaleRows("empty integer part", QStringLiteral(".5"), 0, rmRound, QStringLiteral("1."));
        // Up means away from zero, and an integer part holding only a sign counts as zero: -.5
        // becomes -1. and not 0.
        AddLocaleRows("sign only integer part", QStringLiteral("-.5"), 0, rmUp, QStringLiteral("-1."));
        AddLocaleRows("plus integer part", QStringLiteral("+1.5"), 0, rmUp, QStringLiteral("2."));
        // A negative digit count switches rounding off.
        AddLocaleRows("no rounding", QStringLiteral("12.345"), -1, rmUp, QStringLiteral("12.345"));
        AddLocaleRows("no separator", QStringLiteral("1,234"), 2, rmUp, QStringLiteral("1234"));
        AddLocaleRows("separator last", QStringLiteral("12."), 0, rmUp, QStringLiteral("12."));
        AddLocaleRows("grouping removed", QStringLiteral("1,234.567"), 2, rmDown, QStringLiteral("1234.56"));
        // This row and the next guard the carry against integer overflow: 2147483647 is the 32-bit
        // maximum, and twenty nines don't fit into 64 bits.
        AddLocaleRows("carry beyond 32 bits", QStringLiteral("2147483647.5"), 0, rmRound, QStringLiteral("2147483648."));
        AddLocaleRows("carry beyond 64 bits", QStringLiteral("99999999999999999999.9"), 0, rmUp,
                      QStringLiteral("100000000000000000000."));
        // Text with an exponent is returned unchanged; cutting at the separator would lose the
        // E20.
        AddLocaleRows("exponent kept", QStringLiteral("1.5E20"), 0, rmUp, QStringLiteral("1.5E20"));
    }
    void roundText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(int, digits);
        QFETCH(TRoundMode, mode);
        QFETCH(QString, expected);
        bingotest::UseLocale(locale);
        QCOMPARE(RoundText(Localized(text), digits, mode), Localized(expected));
    }

    void wholeNumber_data()
    {
        QTest::addColumn<long double>("value");
        QTest::addColumn<TRoundMode>("mode");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("expected");
        // Modes work on the magnitude: down cuts toward zero (-7.5 to -7), while up moves away
        // from it (-7.4 to -8).
        QTest::newRow("down") << -7.5L << rmDown << true << qint64(-7);
        QTest::newRow("round") << -7.5L << rmRound << true << qint64(-8);
        QTest::newRow("up") << -7.4L << rmUp << true << qint64(-8);
        QTest::newRow("round half up") << 2.5L << rmRound << true << qint64(3);
        QTest::newRow("beyond 32 bits") << 3000000000.5L << rmRound << true << qint64(3000000001LL);
        // The value is first reduced to 15 significant digits, and this step rounds even under
        // rmDown: 1234567890123456789 becomes 1234567890123460000.
        QTest::newRow("15 digits kept") << 1234567890123456789.0L << rmDown << true << qint64(1234567890123460000LL);
        QTest::newRow("beyond 64 bits") << 1E19L << rmDown << false << qint64(0);
        QTest::newRow("far beyond") << -1E300L << rmDown << false << qint64(0);
        QTest::newRow("nan") << std::numeric_limits<long double>::quiet_NaN() << rmDown << false << qint64(0);
    }
    void wholeNumber()
    {
        QFETCH(long double, value);
        QFETCH(TRoundMode, mode);
        QFETCH(bool, ok);
        QFETCH(qint64, expected);
        try {
            const qint64 n = WholeNumber(value, mode);
            // Reached only if nothing was thrown, so a row with ok false fails here. Its expected
            // number is just a filler.
            QVERIFY2(ok, "no conversion error");
            QCOMPARE(n, expected);
        } catch (const platform::ConvertError&) {
            QVERIFY(!ok);
        }
    }

    void formatValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<TNumberFormat>("format");
        QTest::addColumn<long double>("value");
        QTest::addColumn<QString>("currentText");
        QTest::addColumn<QString>("expected");       // "!" : a conversion error
        // What the caller's value must hold after the call: 1234.5678 at two rounded digits is
        // shown as 1234.57 and is also stored as 1234.57.
        QTest::addColumn<long double>("newValue");
        const QString none;
        const auto round2 = fmt([](TNumberFormat& f) { f.figure = 2; f.roundMode = rmRound; });
        const auto comma = fmt([](TNumberFormat& f) { f.comma = true; });
        const auto hex = fmt([](TNumberFormat& f) { f.numberType = ntHex; });
        AddLocaleRows("plain", fmt(), 72.0L, none, QStringLiteral("72"), 72.0L);
        AddLocaleRows("rounded", round2, 1234.5678L, none, QStringLiteral("1234.57"), 1234.57L);
        AddLocaleRows("rounded and grouped",
                      fmt([](TNumberFormat& f) { f.figure = 2; f.roundMode = rmRound; f.comma = true; }),
                      1234.5678L, none, QStringLiteral("1,234.57"), 1234.57L);
        AddLocaleRows("fixed without figure", fmt([](TNumberFormat& f) { f.fixed = true; }), 1.5L, none,
                      QStringLiteral("1.5"), 1.5L);
        AddLocaleRows("fixed pads", fmt([](TNumberFormat& f) { f.figure = 2; f.fixed = true; }), 5.0L, none,
                      QStringLiteral("5.00"), 5.0L);
        AddLocaleRows("fixed pads a fraction", fmt([](TNumberFormat& f) { f.figure = 2; f.fixed = true; }), 1.5L,
                      none, QStringLiteral("1.50"), 1.5L);
        // No mode is set here, so this row also pins the default, which cuts 5.7 to 5. Unlike
        // RoundText, the finished text has no trailing separator.
        AddLocaleRows("fixed zero digits", fmt([](TNumberFormat& f) { f.figure = 0; f.fixed = true; }), 5.7L, none,
                      QStringLiteral("5"), 5.0L);
        AddLocaleRows("fixed and grouped",
                      fmt([](TNumberFormat& f) { f.figure = 2; f.fixed = true; f.comma = true; }), 1234.5L, none,
                      QStringLiteral("1,234.50"), 1234.5L);
        AddLocaleRows("grouped negative", comma, -1234567.5L, none, QStringLiteral("-1,234,567.5"), -1234567.5L);
        // The minus must survive grouping although the integer part is zero, where a sign taken
        // from the integer alone would vanish.
        AddLocaleRows("grouped minus half", comma, -0.5L, none, QStringLiteral("-0.5"), -0.5L);
        AddLocaleRows("grouped beyond 32 bits", comma, 3000000000.0L, none, QStringLiteral("3,000,000,000"),
                      3000000000.0L);
        AddLocaleRows("negative zero shown", fmt([](TNumberFormat& f) { f.figure = 0; f.roundMode = rmRound; }),
                      -0.4L, none, QStringLiteral("-0"), 0.0L);
        AddLocaleRows("zero hidden", fmt([](TNumberFormat& f) { f.zeroVisible = false; }), 0.0L, none, none, 0.0L);
        // Zero is judged after rounding: 0.004 at two digits becomes 0 and is hidden.
        AddLocaleRows("rounded to hidden zero",
                      fmt([](TNumberFormat& f) { f.zeroVisible = false; f.figure = 2; }), 0.004L, none, none, 0.0L);
        // A leading plus in the text currently shown is carried over to the new text, but only for
        // a value that isn't negative.
        AddLocaleRows("plus kept", fmt(), 5.0L, QStringLiteral("+3"), QStringLiteral("+5"), 5.0L);
        AddLocaleRows("plus dropped for negatives", fmt(), -5.0L, QStringLiteral("+3"), QStringLiteral("-5"), -5.0L);
        AddLocaleRows("clamped", fmt([](TNumberFormat& f) { f.limit = true; f.min = 1; f.max = 99; }), 150.0L, none,
                      QStringLiteral("99"), 99.0L);
        AddLocaleRows("hex", hex, 255.0L, none, QStringLiteral("FF"), 255.0L);
        // In hex, figure is the minimum number of digits, filled with leading zeros, instead of a
        // count of decimals.
        AddLocaleRows("hex padded", fmt([](TNumberFormat& f) { f.numberType = ntHex; f.figure = 4; }), 255.0L, none,
                      QStringLiteral("00FF"), 255.0L);
        AddLocaleRows("hex padded beyond 8", fmt([](TNumberFormat& f) { f.numberType = ntHex; f.figure = 10; }),
                      255.0L, none, QStringLiteral("00000000FF"), 255.0L);
        AddLocaleRows("hex minus one", hex, -1.0L, none, QStringLiteral("FFFFFFFF"), -1.0L);
        AddLocaleRows("hex signed", fmt([](TNumberFormat& f) { f.numberType = ntHex; f.validMinus = true; }), -1.0L,
                      none, QStringLiteral("-1"), -1.0L);
        AddLocaleRows("hex rounded", fmt([](TNumberFormat& f) { f.numberType = ntHex; f.roundMode = rmRound; }), 2.5L,
                      none, QStringLiteral("3"), 3.0L);
        // 5E9 fits into 64 bits, so it is clamped to the largest signed 32-bit value; 1.5E20 below
        // does not fit and raises an error instead.
        AddLocaleRows("hex clamped to 32 bits", hex, 5E9L, none, QStringLiteral("7FFFFFFF"), 2147483647.0L);
        AddLocaleRows("too long for an integer", fmt(), 1E20L, none, QStringLiteral("!"), 0.0L);
        AddLocaleRows("hex beyond 64 bits", hex, 1.5E20L, none, QStringLiteral("!"), 0.0L);
        AddLocaleRows("not a number", fmt(), std::numeric_limits<long double>::quiet_NaN(), none,
                      QStringLiteral("!"), 0.0L);
    }
    void formatValue()
    {
        QFETCH(QString, locale);
        QFETCH(TNumberFormat, format);
        QFETCH(long double, value);
        QFETCH(QString, currentText);
        QFETCH(QString, expected);
        QFETCH(long double, newValue);
        bingotest::UseLocale(locale);
        if (expected == u"!") {
            QVERIFY_THROWS_EXCEPTION(platform::ConvertError, FormatValue(format, value, currentText));
            return;
        }
        // FormatValue changes value in place, so the check below must follow this call.
        QCOMPARE(FormatValue(format, value, Localized(currentText)), Localized(expected));
        COMPARE_LD(value, newValue);
    }
};

// The .moc include after this line is needed because a Q_OBJECT class is defined in a source file;
// without it the meta-object code, through which Qt Test finds the slots, would be missing at link
// time.
BINGO_TEST_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
