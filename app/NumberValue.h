#pragma once
// The whole part of a number field's value, as the windows read it.

#include <QtGlobal>

namespace app {

// True when the value's integer part (cut toward zero) fits a signed 64-bit integer.
bool FitsWhole(long double value);

// The value's integer part, cut toward zero; values outside the 64-bit range saturate.
qint64 WholeValue(long double value);

} // namespace app
