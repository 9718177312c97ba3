#include "sound/Feed.h"

#include "sound/Decoded.h"
#include "sound/PcmFormat.h"

#include <algorithm>

namespace sound {

Feed::Feed(Decoded& decoded, qint64 lengthNs, std::function<void()> ended)
    : decoded_(decoded), ended_(std::move(ended)), lengthNs_(lengthNs)
{
}

void Feed::MoveTo(quint64 ns)
{
    std::lock_guard lock(mutex_);
    frame_ = framesOf(qint64(ns));
    pts_ = qint64(ns);
    atEnd_ = false;
    goOn_ = false;
    handed_.MovedTo(frame_);
}

bool Feed::GoOn()
{
    std::lock_guard lock(mutex_);
    if (!atEnd_) {
        goOn_ = true;
        return false;
    }
    // The output waits for more: the start follows the last piece it was given.
    atEnd_ = false;
    goOn_ = true;
    return true;
}

bool Feed::AtEnd() const
{
    std::lock_guard lock(mutex_);
    return atEnd_;
}

qint64 Feed::Heard(std::optional<qint64> outputNs)
{
    std::lock_guard lock(mutex_);
    return handed_.Heard(outputNs);
}

// The next piece of the sound, or nothing at the end (reported then, once).
Feeder::Piece Feed::Fill(char* to, qint64 frames)
{
    std::lock_guard lock(mutex_);
    for (int pass = 0; pass < 3; ++pass) {
        qint64 end = framesOf(lengthNs_);
        if (const std::optional<qint64> total = decoded_.Total())
            end = std::min(end, *total);
        if (frame_ >= end) {
            if (goOn_) {
                goOn_ = false;
                frame_ = 0;
                continue;
            }
            if (!atEnd_) {
                atEnd_ = true;
                ended_();
            }
            return {};
        }
        const qint64 got = decoded_.Read(frame_, std::min(frames, end - frame_), to);
        if (got == 0) {
            // The decoding ended short of the measured length: that is the end.
            lengthNs_ = nsOf(frame_);
            continue;
        }
        const Piece piece{got, pts_};
        handed_.Add(pts_, frame_, got);
        pts_ += nsOf(got);
        frame_ += got;
        return piece;
    }
    return {};
}

} // namespace sound
