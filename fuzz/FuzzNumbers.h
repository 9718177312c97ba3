#pragma once
// Random numbers and number-like texts drawn from the fuzzer's bytes.

#include <QString>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>

namespace bingofuzz {

// Small numbers, decimal fractions, doubles, every extended-precision exponent and the
// special values.
inline long double DrawNumber(FuzzedDataProvider& in)
{
    using L = std::numeric_limits<long double>;
    switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return in.ConsumeIntegralInRange<int>(-200, 200);
    case 1:
        return static_cast<long double>(in.ConsumeIntegral<long long>()) / std::pow(10.0L, in.ConsumeIntegralInRange(0, 20));
    case 2:
        return in.ConsumeFloatingPoint<double>();
    case 3:
        return std::ldexp(static_cast<long double>(in.ConsumeIntegral<long long>()), in.ConsumeIntegralInRange(-16500, 16400));
    case 4: {
        const long double special[] = {L::quiet_NaN(), L::infinity(), -L::infinity(), L::max(), -L::max(),
                                       L::denorm_min(), L::min(), L::epsilon(), 9.22337203685477580e18L,
                                       -9.22337203685477581e18L, 2147483647.5L, 0.5L, -0.5L, 1e15L, 1e-5L};
        return special[in.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
    }
    default:
        return -static_cast<long double>(in.ConsumeIntegralInRange<int>(0, 1000000)) / 1000;
    }
}

// Mostly the characters number texts are made of, in every locale's separators, now and then
// any UTF-16 unit.
inline QString DrawNumberText(FuzzedDataProvider& in, int maxLength)
{
    static const char16_t alphabet[] = u"0123456789012345678901234567890.,.,-+Ee $ABCDEFabcdef\t\u202F\u2019\u066B\u066C\u3000\uFF11";
    const int length = in.ConsumeIntegralInRange(0, maxLength);
    QString text;
    for (int i = 0; i < length && in.remaining_bytes() > 0; ++i) {
        const unsigned pick = in.ConsumeIntegral<unsigned char>();
        if (pick < 240)
            text += QChar(alphabet[pick % (std::size(alphabet) - 1)]);
        else
            text += QChar(in.ConsumeIntegral<char16_t>());
    }
    return text;
}

} // namespace bingofuzz
