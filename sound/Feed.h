#pragma once
// The feeding of one file's decoded sound to its output, in pieces of 1024 frames, from the
// output's streaming thread: the place, the end of the sound, the going on from the start
// without a seam, and the pieces handed out, which tell the place being heard. Its lock comes
// after the output's (sound/Output.h).

#include "sound/Handed.h"
#include "sound/Output.h"

#include <functional>
#include <mutex>
#include <optional>

namespace sound {

class Decoded;

class Feed final : public Feeder {
public:
    // Feeds `decoded`, `lengthNs` long at most (its measured playing time). `ended` is called in
    // the streaming thread, under the feed's lock, once everything is handed out; it may only
    // queue a call elsewhere.
    Feed(Decoded& decoded, qint64 lengthNs, std::function<void()> ended);

    GstBuffer* NextPiece() override;
    void MoveTo(quint64 ns) override;

    // Right after the end, while the sink still plays the last of the sound: the start follows
    // the last piece handed out. The piece to hand at once when the output already waits for
    // more; nothing when it will ask by itself. Called with the output's lock held.
    GstBuffer* GoOn();
    // Everything handed out; the output waits.
    bool AtEnd() const;
    // The frame being heard while the sink plays at `sinkNs` (sound/Handed.h).
    qint64 Heard(std::optional<qint64> sinkNs);

private:
    GstBuffer* pieceLocked();

    Decoded& decoded_;
    std::function<void()> ended_;
    mutable std::mutex mutex_;
    qint64 lengthNs_;
    qint64 frame_ = 0;     // the next frame to hand to the output
    qint64 pts_ = 0;       // its time stamp (ns)
    bool atEnd_ = false;   // everything handed out; the output waits
    bool goOn_ = false;    // at the end, go on from the start
    Handed handed_;
};

} // namespace sound
