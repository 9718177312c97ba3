#include "platform/core/CNumbers.h"

#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform {

namespace {

// The C library's conversions follow the process locale; ours must not.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

void PrintScientific(long double x, char (&buffer)[64])
{
    const locale_t previous = uselocale(cLocale());
    std::snprintf(buffer, sizeof buffer, "%.14Le", x);
    uselocale(previous);
}

long double ReadDecimal(const char* text)
{
    return strtold_l(text, nullptr, cLocale());
}

} // namespace platform
