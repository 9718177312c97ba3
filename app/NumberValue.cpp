#include "app/NumberValue.h"

#include <cmath>
#include <limits>

namespace app {

namespace {

// 2^63 exactly: the first value whose integer part no longer fits.
constexpr long double kLimit = 9223372036854775808.0L;

} // namespace

bool FitsWhole(long double value)
{
    const long double whole = std::trunc(value);
    return whole >= -kLimit && whole < kLimit;
}

qint64 WholeValue(long double value)
{
    if (std::isnan(value))
        return 0;
    const long double whole = std::trunc(value);
    if (whole >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (whole < -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

} // namespace app
