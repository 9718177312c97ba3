#pragma once
// The feeding of one file's decoded sound to its output, a piece at a time, from the thread that
// plays: the place, the end of the sound, the going on from the start without a seam, and the
// pieces handed out, which tell the place being heard. No back end's types. Its lock comes after
// the output's (sound/gstreamer/Output.h) and before the decoded sound's (sound/Decoded.h).

#include "sound/Feeder.h"
#include "sound/Handed.h"

#include <functional>
#include <mutex>
#include <optional>

namespace sound {

class Decoded;

class Feed final : public Feeder {
public:
    // Feeds `decoded`, `lengthNs` long at most (its measured playing time). `ended` is called in
    // the playing thread, under the feed's lock, once everything is handed out; it may only
    // queue a call elsewhere.
    Feed(Decoded& decoded, qint64 lengthNs, std::function<void()> ended);

    Piece Fill(char* to, qint64 frames) override;
    void MoveTo(quint64 ns) override;

    // Right after the end, while the output still sounds the last of the sound: the start follows
    // the last piece handed out. True when the output already waits for more, so the caller
    // hands it the next piece at once; false when it will ask by itself. Called with the output's
    // lock held.
    bool GoOn();
    // Everything handed out; the output waits.
    bool AtEnd() const;
    // The frame being heard while the output plays at `outputNs` (sound/Handed.h).
    qint64 Heard(std::optional<qint64> outputNs);

private:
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
