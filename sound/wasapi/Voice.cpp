#include "sound/wasapi/Voice.h"

#include "sound/PcmFormat.h"

#include <algorithm>

namespace sound::wasapi {

Voice::Voice(const std::int16_t* samples, qint64 frames, std::function<void(unsigned)> ending)
    : samples_(samples), frames_(frames), ending_(std::move(ending))
{
}

void Voice::Start(qint64 frame)
{
    std::lock_guard lock(mutex_);
    ++run_;
    frame_ = std::clamp<qint64>(frame, 0, frames_);
    playing_ = true;
    endSaid_ = false;
    goOn_ = false;
    handed_.MovedTo(frame_);
}

void Voice::Halt()
{
    std::lock_guard lock(mutex_);
    ++run_;
    frame_ = 0;
    playing_ = false;
    goOn_ = false;
    handed_.MovedTo(0);
}

void Voice::Continue()
{
    std::lock_guard lock(mutex_);
    ++run_;
    endSaid_ = false;
    if (playing_) {
        goOn_ = true;
        return;
    }
    // Everything was handed already: the start follows as soon as it can.
    frame_ = 0;
    playing_ = true;
}

unsigned Voice::Run() const
{
    std::lock_guard lock(mutex_);
    return run_;
}

qint64 Voice::Heard(qint64 streamHeard)
{
    std::lock_guard lock(mutex_);
    return handed_.Heard(nsOf(streamHeard));
}

void Voice::AddInto(std::int32_t* sum, qint64 frames, qint64 streamFrame)
{
    std::lock_guard lock(mutex_);
    qint64 done = 0;
    while (playing_ && done < frames) {
        if (frame_ >= frames_) {
            if (!goOn_) {
                playing_ = false;
                break;
            }
            goOn_ = false;
            frame_ = 0;
        }
        const qint64 count = std::min(frames - done, frames_ - frame_);
        const std::int16_t* from = samples_ + frame_ * kChannels;
        std::int32_t* to = sum + done * kChannels;
        for (qint64 i = 0; i < count * kChannels; ++i)
            to[i] += from[i];
        handed_.Add(nsOf(streamFrame + done), frame_, count);
        frame_ += count;
        done += count;
    }
    if (playing_ && !endSaid_ && !goOn_ && frames_ - frame_ <= kLeadFrames) {
        endSaid_ = true;
        ending_(run_);
    }
}

} // namespace sound::wasapi
