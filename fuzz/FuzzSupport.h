#pragma once
// What the fuzz targets share: a failed property aborts with the case in words (libFuzzer then
// keeps the input), and the locales whose separators the number code must follow.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace bingofuzz {

[[noreturn]] inline void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "property broken: %s\n  %s\n", what, qPrintable(detail));
    std::abort();
}

#define FUZZ_CHECK(condition, detail)               \
    do {                                            \
        if (!(condition))                           \
            bingofuzz::Fail(#condition, (detail));  \
    } while (false)

// "." and ","; "," and "."; "," and U+202F; "." and U+2019; U+066B and U+066C.
inline const QStringList& SeparatorLocales()
{
    static const QStringList names{QStringLiteral("en_US"), QStringLiteral("de_DE"), QStringLiteral("fr_FR"),
                                   QStringLiteral("de_CH"), QStringLiteral("ar_EG")};
    return names;
}

inline void UseLocale(unsigned index)
{
    QLocale::setDefault(QLocale(SeparatorLocales()[int(index % unsigned(SeparatorLocales().size()))]));
}

} // namespace bingofuzz
