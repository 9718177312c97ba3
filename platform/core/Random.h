#pragma once
// The one random source of the program: a process-wide generator.

#include <cstdint>

namespace platform {

// A uniform integer from 0 to range - 1; 0 when range is 0 or less.
int Random(int range);

// Seeds the generator from the clock.
void Randomize();

// Seeds the generator with a fixed value, so that a test can repeat a sequence.
void SeedRandom(std::uint64_t seed);

// While on, Randomize leaves the generator alone (a seeded test stays repeatable).
void SetRandomizeDisabled(bool disabled);

} // namespace platform
