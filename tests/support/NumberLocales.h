#pragma once
// The number tests run every case under locales with different separators. Cases are written
// with "." as the decimal and "," as the thousands separator and localized at run time.

#include <QLocale>
#include <QStringList>
#include <QTest>
#include <cstdio>

namespace bingotest {

// "." and ","; "," and "."; "," and U+202F (outside Latin-1).
inline QStringList NumberLocales()
{
    return {QStringLiteral("en_US"), QStringLiteral("de_DE"), QStringLiteral("fr_FR")};
}

// Selects the locale of a row for the rest of the test function.
inline void UseLocale(const QString& name)
{
    QLocale::setDefault(QLocale(name));
}

// Rewrites "." and "," of a case text into the current locale's separators.
inline QString Localized(const QString& text)
{
    const QLocale loc;
    QString r = text;
    for (QChar& c : r) {
        if (c == u'.')
            c = loc.decimalPoint().front();
        else if (c == u',')
            c = loc.groupSeparator().front();
    }
    return r;
}

// Adds one row per locale; the first column of the table is the locale's name.
template <typename... Args>
void AddLocaleRows(const char* name, Args... args)
{
    for (const QString& loc : NumberLocales())
        ((QTest::newRow(qPrintable(QString::fromLatin1(name) + u'@' + loc)) << loc) << ... << args);
}

inline QByteArray LongDoubleText(long double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", x);
    return buf;
}

} // namespace bingotest

// Exact comparison at extended precision, with both numbers in the failure message.
#define COMPARE_LD(actual, expected)                                                          \
    do {                                                                                      \
        const long double a_ = (actual), e_ = (expected);                                     \
        QVERIFY2(a_ == e_, bingotest::LongDoubleText(a_) + " != " + bingotest::LongDoubleText(e_)); \
    } while (false)
