#pragma once
// One player's sound as the stream mixes it (sound/wasapi/Mix.h). It draws from its feeder
// (sound/Feeder.h) a lead ahead of what it mixes, as a sound server's buffer would: the feed
// reports the end once it has handed the last piece, and a Continue within the lead follows the
// last frame without a gap. It keeps which piece was mixed where in the stream, so the place being
// heard is read from the stream's. The owner's thread starts and halts it; the render thread mixes it.

#include <QtGlobal>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace sound {
class Feeder;
}

namespace sound::wasapi {

class Voice {
public:
    // What the voice draws ahead of the stream: the owner's thread has this long after the end
    // is reported to go on from the start without a gap, on a busy machine too (200 ms was
    // missed once under Wine beside a build). Less than the player's tail (400 ms) less what the
    // engine holds, so the tail's end never cuts the sound.
    static constexpr qint64 kLeadFrames = 44100 * 3 / 10;

    explicit Voice(Feeder& feeder);

    // Plays from `ns` on at the next frame the stream asks for.
    void Start(qint64 ns);
    // Silent at once; resting at the start.
    void Halt();
    // The time stamp (the feeder's) of what is heard once the stream has heard `streamHeard` of
    // its frames; nothing before the first piece of this play is heard.
    std::optional<qint64> HeardNs(qint64 streamHeard) const;

    // The render thread: adds the next `frames` frames into `sum` (interleaved, 32-bit), the
    // first being the stream's frame `streamFrame`.
    void AddInto(std::int32_t* sum, qint64 frames, qint64 streamFrame);

private:
    struct Piece {
        qint64 ns;       // the feeder's time stamp of its first frame
        qint64 frames;
    };
    struct Mixed {
        qint64 streamFrame;
        qint64 ns;
        qint64 frames;
    };
    void clear();

    Feeder& feeder_;
    mutable std::mutex mutex_;   // before the feeder's
    bool playing_ = false;
    std::deque<std::int16_t> drawn_;   // drawn from the feeder, not mixed yet
    std::deque<Piece> pieces_;         // where each piece of `drawn_` begins
    std::deque<Mixed> mixed_;          // the newest pieces mixed into the stream
    std::vector<char> piece_;
};

} // namespace sound::wasapi
