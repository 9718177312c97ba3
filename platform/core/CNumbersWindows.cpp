#include "platform/core/CNumbers.h"

#include <cstdio>
#include <cstdlib>

// mingw-w64's own printf and strtod family (gdtoa), which round the 80-bit long double exactly;
// the Microsoft C runtime's would take it for a double.
static_assert(__USE_MINGW_ANSI_STDIO, "the C library's conversions must be mingw-w64's own");

namespace platform {

// The C runtime stays in the "C" locale a program starts in: neither the program nor Qt calls
// setlocale on Windows, so the decimal point is ".".

void PrintScientific(long double x, char (&buffer)[64])
{
    std::snprintf(buffer, sizeof buffer, "%.14Le", x);
}

long double ReadDecimal(const char* text)
{
    return std::strtold(text, nullptr);
}

} // namespace platform
