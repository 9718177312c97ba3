#pragma once
// Long double numbers and their text in the C library's "C" locale, whatever locale the process
// is in: the digits number text is built from, and the value of a text it has checked.

namespace platform {

// x as "%.14Le" writes it: "[-]d.ddddddddddddddde[+-]nn", 15 significant digits rounded exactly,
// to nearest with ties to even.
void PrintScientific(long double x, char (&buffer)[64]);

// The value of a checked text "[-]digits.digits[e[+-]digits]", rounded exactly; infinity when
// it is too large, zero or a subnormal when it is too small.
long double ReadDecimal(const char* text);

} // namespace platform
