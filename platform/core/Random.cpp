/*
 * Keeps one process-wide 64-bit Mersenne Twister behind free functions; it starts from the fixed
 * seed 0, so runs repeat the same sequence until Randomize or SeedRandom reseeds it.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <random>

namespace platform {

namespace {

std::mt19937_64& generator()
{
    static std::mt19937_64 g{0};
    return g;
}

bool& randomizeDisabled()
{
    static bool disabled = false;
    return disabled;
}

} // namespace

int Random(int range)
{
    if (range <= 0)
        return 0;
    // Both bounds are inclusive: range 6 draws 0 to 5.
    std::uniform_int_distribution<int> dist(0, range - 1);
    return dist(generator());
}

void Randomize()
{
    if (randomizeDisabled())
        return;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    generator().seed(std::uint64_t(now));
}

void SeedRandom(std::uint64_t seed)
{
    generator().seed(seed);
}

void SetRandomizeDisabled(bool disabled)
{
    randomizeDisabled() = disabled;
}

} // namespace platform
