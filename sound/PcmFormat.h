#pragma once
// The one format every sound is decoded to, so that any output can play any file: 16-bit
// little-endian samples, interleaved, stereo, at 44.1 kHz.

#include <QtGlobal>

namespace sound {

constexpr qint64 kRate = 44100;
constexpr int kChannels = 2;
constexpr qint64 kFrameBytes = kChannels * 2;   // interleaved 16-bit samples

constexpr qint64 framesOf(qint64 ns)
{
    return ns * kRate / 1'000'000'000;
}

constexpr qint64 nsOf(qint64 frames)
{
    return frames * 1'000'000'000 / kRate;
}

} // namespace sound
