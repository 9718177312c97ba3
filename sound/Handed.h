#pragma once
// The record of the pieces an output holds, to tell which part of the sound is being heard
// from the sink's position: the sink plays time stamps, the listener hears frames.

#include <QtGlobal>
#include <deque>
#include <optional>

namespace sound {

class Handed {
public:
    // The newest pieces kept: more than the sink's buffer holds.
    static constexpr std::size_t kKept = 64;

    // The place was set: nothing is held, and this frame is the one heard.
    void MovedTo(qint64 frame);
    // A piece of `frames` frames from `frame` on, stamped `pts` (ns), was handed to the output.
    void Add(qint64 pts, qint64 frame, qint64 frames);
    // The frame being heard while the sink plays at `sinkNs`. Where the sink cannot tell (a
    // play's first moments), or nothing was handed since the place was set, the frame last
    // heard: what was handed lies ahead of it.
    qint64 Heard(std::optional<qint64> sinkNs);

private:
    struct Piece {
        qint64 pts;
        qint64 frame;
        qint64 frames;
    };
    std::deque<Piece> pieces_;
    qint64 heard_ = 0;
};

} // namespace sound
