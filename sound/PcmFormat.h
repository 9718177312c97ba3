#pragma once
// The one format every sound is decoded to, so that any output can play any file.

#include <QtGlobal>

namespace sound {

constexpr qint64 kRate = 44100;
constexpr int kChannels = 2;
constexpr qint64 kFrameBytes = kChannels * 2;   // interleaved 16-bit samples
constexpr const char* kPcmCaps = "audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2";

constexpr qint64 framesOf(qint64 ns)
{
    return ns * kRate / 1'000'000'000;
}

constexpr qint64 nsOf(qint64 frames)
{
    return frames * 1'000'000'000 / kRate;
}

} // namespace sound
