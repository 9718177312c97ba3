/*
 * Converts numbers to text and text to numbers, and compares values, error messages and digit
 * widths with fixed tables. Qt Test runs a slot once for each row that its _data partner adds, and
 * the slot fetches the columns by name. Where the decimal or grouping separator matters, rows are
 * added through AddLocaleRows, and the slot selects the row's locale before it converts anything.
 * The texts in those tables are written with a point and commas, and Localized adapts them. The
 * default QLocale is state shared by the whole process, so cleanup resets it between rows.
 */
#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"
#include "tests/support/NumberLocales.h"
#include "tests/support/TestEnvironment.h"

#include <limits>

// Qt has no built-in meta type for long double; this lets addColumn and QFETCH carry the values
// without narrowing them to double.
Q_DECLARE_METATYPE(long double)

using namespace platform;
using bingotest::Localized;

using bingotest::AddLocaleRows;

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each row, a failed one too, so the next row starts from the C
    // locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The value is first rounded to 15 significant digits and trailing zeros are dropped. The
    // notation follows from the size: 0.0001 is still written out, 0.000015 has an exponent, and
    // so has anything from 1E15 up. Exponents get neither a plus sign nor padding.
    void generalText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<long double>("value");
        QTest::addColumn<QString>("expected");
        AddLocaleRows("zero", 0.0L, QStringLiteral("0"));
        AddLocaleRows("72", 72.0L, QStringLiteral("72"));
        AddLocaleRows("fraction", 1234.5L, QStringLiteral("1234.5"));
        AddLocaleRows("negative", -2.5L, QStringLiteral("-2.5"));
        AddLocaleRows("smallest fixed", 0.0001L, QStringLiteral("0.0001"));
        AddLocaleRows("below fixed", 0.000015L, QStringLiteral("1.5E-5"));
        AddLocaleRows("negative exponent", -1.5E-7L, QStringLiteral("-1.5E-7"));
        // The digits after the fifteenth are 678, so ...345 rounds up to ...346.
        AddLocaleRows("15 digits kept", 1.23456789012345678E17L, QStringLiteral("1.23456789012346E17"));
        AddLocaleRows("integral mantissa", 1E20L, QStringLiteral("1E20"));
        AddLocaleRows("largest fixed", 999999999999999.0L, QStringLiteral("999999999999999"));
        AddLocaleRows("1E15 is exponent", 1E15L, QStringLiteral("1E15"));
        // Notation is chosen after rounding: fifteen digits of this value give 1000000000000000,
        // which has sixteen and so needs the exponent.
        AddLocaleRows("rounds up to 1E15", 999999999999999.9L, QStringLiteral("1E15"));
        AddLocaleRows("rounded fraction", 2.0L / 3.0L, QStringLiteral("0.666666666666667"));
        AddLocaleRows("rounded integer part", 123456789012345.6L, QStringLiteral("123456789012346"));
        // The .5 is exact in binary, a true tie: ...000 is even and stays, while ...001 in the
        // next row goes up to ...002.
        AddLocaleRows("half to even, down", 100000000000000.5L, QStringLiteral("100000000000000"));
        AddLocaleRows("half to even, up", 100000000000001.5L, QStringLiteral("100000000000002"));
        AddLocaleRows("binary tenth", 0.1L, QStringLiteral("0.1"));
        AddLocaleRows("huge", 1.5E300L, QStringLiteral("1.5E300"));
        AddLocaleRows("nan", std::numeric_limits<long double>::quiet_NaN(), QStringLiteral("NAN"));
        AddLocaleRows("-inf", -std::numeric_limits<long double>::infinity(), QStringLiteral("-INF"));
    }
    void generalText()
    {
        QFETCH(QString, locale);
        QFETCH(long double, value);
        QFETCH(QString, expected);
        // FloatToStr receives nothing but the value, so the locale has to be in place before the
        // call.
        bingotest::UseLocale(locale);
        QCOMPARE(FloatToStr(value), Localized(expected));
    }

    // Rows with ok false expect a ConvertError; their 0.0 is a filler that is not compared.
    void readFloat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<long double>("expected");
        AddLocaleRows("plain", QStringLiteral("1.5"), true, 1.5L);
        // No digit is needed around a separator: alone it reads as zero, whereas a lone sign or an
        // empty text is refused.
        AddLocaleRows("separator alone", QStringLiteral("."), true, 0.0L);
        AddLocaleRows("trailing separator", QStringLiteral("5."), true, 5.0L);
        AddLocaleRows("leading separator", QStringLiteral("-.5"), true, -0.5L);
        AddLocaleRows("plus sign", QStringLiteral("+12"), true, 12.0L);
        AddLocaleRows("leading blanks", QStringLiteral("  3"), true, 3.0L);
        AddLocaleRows("exponent", QStringLiteral("1e3"), true, 1000.0L);
        AddLocaleRows("negative exponent", QStringLiteral("1E-2"), true, 0.01L);
        AddLocaleRows("signed exponent", QStringLiteral("1.5E+2"), true, 150.0L);
        // Where long double is wider than double, 0.1 parsed through a double would differ from
        // 0.1L.
        AddLocaleRows("extended precision", QStringLiteral("0.1"), true, 0.1L);
        AddLocaleRows("19 digits", QStringLiteral("0.1234567890123456789"), true, 0.1234567890123456789L);
        // The integer part lies between 2^63 and 2^64, so a 64-bit mantissa has no bit left for
        // the half; parser and compiler must round it alike.
        AddLocaleRows("20 digits", QStringLiteral("12345678901234567890.5"), true, 12345678901234567890.5L);
        AddLocaleRows("empty", QString(), false, 0.0L);
        AddLocaleRows("sign alone", QStringLiteral("-"), false, 0.0L);
        AddLocaleRows("letters", QStringLiteral("abc"), false, 0.0L);
        AddLocaleRows("second separator", QStringLiteral("1.2.3"), false, 0.0L);
        // Grouping is output only: what FormatThousands writes for large numbers is not accepted
        // back here.
        AddLocaleRows("thousands separator", QStringLiteral("1,234.5"), false, 0.0L);
        AddLocaleRows("bare exponent", QStringLiteral("1E"), false, 0.0L);
        AddLocaleRows("exponent sign only", QStringLiteral("1E+"), false, 0.0L);
        AddLocaleRows("trailing blank", QStringLiteral("3 "), false, 0.0L);
        // Full-width digits count as digits in Unicode, so a test by character class alone would
        // let this through.
        AddLocaleRows("full-width digit", QStringLiteral("１.５"), false, 0.0L);
        AddLocaleRows("overflow", QStringLiteral("1E99999"), false, 0.0L);
        // The C library's strtold would read this as 16.
        AddLocaleRows("hex prefix", QStringLiteral("0x10"), false, 0.0L);
    }
    void readFloat()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(long double, expected);
        bingotest::UseLocale(locale);
        const QString t = Localized(text);
        if (ok) {
            COMPARE_LD(StrToFloat(t), expected);
        } else {
            try {
                StrToFloat(t);
                QFAIL("no conversion error");
            } catch (const ConvertError& e) {
                // The message quotes the text as passed in, localized separator and blanks
                // included; an empty input leaves two adjacent quotes.
                QCOMPARE(e.Message(), QStringLiteral("'%1' は浮動小数点数ではありません").arg(t));
            }
        }
    }

    void readInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("expected");
        // The parameter types turn plain literals into the exact column types, which the stream
        // into a row must match; fromUtf8 is needed for the full-width digits.
        const auto row = [](const char* name, const char* text, int bits, bool ok, qint64 v) {
            QTest::newRow(name) << QString::fromUtf8(text) << bits << ok << v;
        };
        row("zero", "0", 32, true, 0);
        row("plus", "+12", 32, true, 12);
        row("minus", "-12", 64, true, -12);
        row("int32 max", "2147483647", 32, true, 2147483647);
        row("int32 min", "-2147483648", 32, true, std::numeric_limits<qint32>::min());
        row("beyond int32", "2147483648", 32, false, 0);
        row("int64 max", "9223372036854775807", 64, true, std::numeric_limits<qint64>::max());
        row("int64 min", "-9223372036854775808", 64, true, std::numeric_limits<qint64>::min());
        row("beyond int64", "9223372036854775808", 64, false, 0);
        row("20 digits", "99999999999999999999", 64, false, 0);
        row("hex", "$FF", 32, true, 255);
        row("hex lower case", "$ff", 64, true, 255);
        // Hex digits are a bit pattern: eight F's fill 32 bits and mean -1, but in 64 bits the
        // same text is 4294967295.
        row("hex two's complement 32", "$FFFFFFFF", 32, true, -1);
        row("hex unsigned in 64", "$FFFFFFFF", 64, true, 4294967295LL);
        row("hex 9 digits", "$100000000", 32, false, 0);
        row("hex 9 digits in 64", "$100000000", 64, true, 4294967296LL);
        // Ten digits are fine here because leading zeros do not count towards the width;
        // $100000000 fails in 32 bits as it needs a 33rd bit.
        row("hex leading zeros", "$00000000FF", 32, true, 255);
        row("hex two's complement 64", "$FFFFFFFFFFFFFFFF", 64, true, -1);
        row("hex 17 digits", "$10000000000000000", 64, false, 0);
        row("dollar alone", "$", 32, false, 0);
        row("hex non-digit", "$FG", 32, false, 0);
        row("empty", "", 32, false, 0);
        row("sign alone", "-", 64, false, 0);
        row("letter", "12a", 64, false, 0);
        // Unlike StrToFloat, the integer readers do not skip leading blanks.
        row("leading blank", " 12", 64, false, 0);
        row("fraction", "1.5", 64, false, 0);
        row("full-width digits", "１２", 64, false, 0);
        row("exponent", "1E5", 64, false, 0);
    }
    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, bits);
        QFETCH(bool, ok);
        QFETCH(qint64, expected);
        try {
            const qint64 v = bits == 32 ? StrToInt(text) : StrToInt64(text);
            // Catches a text that was read though it should be refused; the check in the handler
            // covers the opposite case.
            QVERIFY2(ok, "no conversion error");
            QCOMPARE(v, expected);
        } catch (const ConvertError& e) {
            QVERIFY2(!ok, qPrintable(e.Message()));
            QCOMPARE(e.Message(), QStringLiteral("'%1' は整数ではありません").arg(text));
        }
    }

    void thousands_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        AddLocaleRows("zero", qint64(0), QStringLiteral("0"));
        AddLocaleRows("three digits", qint64(999), QStringLiteral("999"));
        AddLocaleRows("four digits", qint64(1000), QStringLiteral("1,000"));
        AddLocaleRows("negative", qint64(-1234567), QStringLiteral("-1,234,567"));
        // This value has no positive counterpart in 64 bits, so grouping cannot start by simply
        // negating it.
        AddLocaleRows("int64 min", std::numeric_limits<qint64>::min(), QStringLiteral("-9,223,372,036,854,775,808"));
    }
    void thousands()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        bingotest::UseLocale(locale);
        QCOMPARE(FormatThousands(value), Localized(expected));
    }

    // The digits column is a minimum width, filled with zeros on the left: 255 at width 4 gives
    // 00FF. Zero or a negative width asks for no padding, and the value 0 still yields one digit.
    void hex_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ff") << qint64(255) << 32 << 0 << QStringLiteral("FF");
        QTest::newRow("padded") << qint64(255) << 32 << 4 << QStringLiteral("00FF");
        QTest::newRow("zero") << qint64(0) << 32 << -3 << QStringLiteral("0");
        QTest::newRow("minus one 32") << qint64(-1) << 32 << 0 << QStringLiteral("FFFFFFFF");
        QTest::newRow("int32 min") << qint64(std::numeric_limits<qint32>::min()) << 32 << 0 << QStringLiteral("80000000");
        QTest::newRow("minus one 64") << qint64(-1) << 64 << 0 << QStringLiteral("FFFFFFFFFFFFFFFF");
        QTest::newRow("wide 64") << qint64(0x123456789AB) << 64 << 12 << QStringLiteral("0123456789AB");
    }
    void hex()
    {
        QFETCH(qint64, value);
        QFETCH(int, bits);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        // The argument's type sets the width: without the cast, -1 would be sign-extended and
        // print sixteen F's instead of eight.
        QCOMPARE(bits == 32 ? IntToHex(qint32(value), digits) : IntToHex(value, digits), expected);
    }
};

BINGO_TEST_MAIN(TestNumberText)
#include "tst_numbertext.moc"
