/*
 * Sums the voices in 32 bits under one mutex held for the whole fill, and clips only the total.
 */
#include "sound/wasapi/Mix.h"

#include "sound/PcmFormat.h"
#include "sound/wasapi/Voice.h"

#include <algorithm>

namespace sound::wasapi {

void Mix::Add(Voice& voice)
{
    std::lock_guard lock(mutex_);
    voices_.push_back(&voice);
}

void Mix::Remove(Voice& voice)
{
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), &voice), voices_.end());
}

void Mix::Fill(std::int16_t* into, qint64 frames)
{
    std::lock_guard lock(mutex_);
    sum_.assign(std::size_t(frames * kChannels), 0);
    for (Voice* voice : voices_)
        voice->AddInto(sum_.data(), frames, given_);
    // Two voices at 30000 make 60000, which the sum holds and this turns into 32767 instead of
    // wrapping.
    std::transform(sum_.begin(), sum_.end(), into, [](std::int32_t sample) {
        return std::int16_t(std::clamp<std::int32_t>(sample, -32768, 32767));
    });
    given_ += frames;
}

} // namespace sound::wasapi
