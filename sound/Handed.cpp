/*
 * Turns the sink's time into a frame by searching stamped pieces, since stamps keep rising when a
 * loop returns to frame 0.
 */
#include "sound/Handed.h"

#include "sound/PcmFormat.h"

#include <algorithm>

namespace sound {

void Handed::MovedTo(qint64 frame)
{
    // Older stamps could exceed the new ones and break the ascending order Heard searches by.
    pieces_.clear();
    heard_ = frame;
}

void Handed::Add(qint64 pts, qint64 frame, qint64 frames)
{
    pieces_.push_back({pts, frame, frames});
    if (pieces_.size() > kKept)
        pieces_.pop_front();
}

qint64 Handed::Heard(std::optional<qint64> sinkNs)
{
    if (sinkNs && !pieces_.empty()) {
        // The piece being heard, and how far into it.
        auto it = std::upper_bound(pieces_.begin(), pieces_.end(), *sinkNs,
                                   [](qint64 at, const Piece& piece) { return at < piece.pts; });
        if (it == pieces_.begin()) {
            heard_ = it->frame;
        } else {
            --it;
            // At 44.1 kHz, 10 ms past the stamp is 441 frames in, but 300 if the piece holds only
            // 300.
            heard_ = it->frame + std::min(framesOf(*sinkNs - it->pts), it->frames);
        }
    }
    return heard_;
}

} // namespace sound
