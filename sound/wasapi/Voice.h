#pragma once
// One decoded sound as the stream plays it (sound/wasapi/Mix.h): its place, its end, the going
// on from the start without a seam, and the pieces handed out, which tell the place being
// heard. The owner's thread starts, halts and reads it; the render thread hands it out.

#include "sound/Handed.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <mutex>

namespace sound::wasapi {

class Voice {
public:
    // How long before the last frame is handed the end is reported: the owner's thread has
    // this long to go on from the start (Continue) without a gap, on a busy machine too.
    static constexpr qint64 kLeadFrames = 44100 / 5;

    // `samples`: `frames` frames of the one format (sound/PcmFormat.h), kept by the owner while
    // the voice is in a mix. `ending(run)` is called on the render thread, once a run, when at
    // most kLeadFrames are left to hand; it may only queue a call. A run is a Start, Halt or
    // Continue; compare with Run() where it arrives.
    Voice(const std::int16_t* samples, qint64 frames, std::function<void(unsigned run)> ending);

    // Plays from `frame` on at the next frame the stream asks for.
    void Start(qint64 frame);
    // Silent at once; resting at the start.
    void Halt();
    // After the end was reported: the start follows the last frame without a gap, or at once
    // when the last frame is already handed.
    void Continue();
    unsigned Run() const;
    // The frame being heard once the stream has heard `streamHeard` of its frames.
    qint64 Heard(qint64 streamHeard);

    // The render thread: adds the next `frames` frames into `sum` (interleaved, 32-bit), the
    // first being the stream's frame `streamFrame`.
    void AddInto(std::int32_t* sum, qint64 frames, qint64 streamFrame);

private:
    const std::int16_t* samples_;
    const qint64 frames_;
    const std::function<void(unsigned)> ending_;
    mutable std::mutex mutex_;
    unsigned run_ = 0;
    bool playing_ = false;
    bool endSaid_ = false;   // the end of this run is reported
    bool goOn_ = false;      // at the end, go on from the start
    qint64 frame_ = 0;       // the next frame to hand
    Handed handed_;
};

} // namespace sound::wasapi
