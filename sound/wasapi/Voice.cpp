/*
 * Carries sound from the feeder to the mix through a queue. AddInto, under the voice's mutex,
 * first draws until the queue holds the request and the lead, then adds its front to the sum and
 * records which stream frames it filled. HeardNs looks a stream frame up in those records; Start
 * and Halt empty both.
 */
#include "sound/wasapi/Voice.h"

#include "sound/Feeder.h"
#include "sound/PcmFormat.h"

#include <algorithm>

namespace sound::wasapi {

namespace {

constexpr qint64 kDrawFrames = 1024;
// More than the lead and the engine's buffer hold, in pieces of a few ms at least.
constexpr std::size_t kMixedKept = 256;

} // namespace

Voice::Voice(Feeder& feeder) : feeder_(feeder), piece_(std::size_t(kDrawFrames * kFrameBytes)) {}

void Voice::clear()
{
    drawn_.clear();
    pieces_.clear();
    mixed_.clear();
}

void Voice::Start(qint64 ns)
{
    std::lock_guard lock(mutex_);
    clear();
    feeder_.MoveTo(quint64(ns));
    playing_ = true;
}

void Voice::Halt()
{
    std::lock_guard lock(mutex_);
    clear();
    feeder_.MoveTo(0);
    playing_ = false;
}

std::optional<qint64> Voice::HeardNs(qint64 streamHeard) const
{
    std::lock_guard lock(mutex_);
    if (mixed_.empty() || streamHeard < mixed_.front().streamFrame)
        return std::nullopt;
    // Finds the first record that begins after the frame; the one before it covers the frame, and
    // exists because of the check above.
    auto it = std::upper_bound(mixed_.begin(), mixed_.end(), streamHeard,
                               [](qint64 at, const Mixed& m) { return at < m.streamFrame; });
    --it;
    // For a record of 300 frames at stream frame 1000, hearing 1200 gives its stamp plus 200
    // frames; hearing 1500 stops at 300.
    return it->ns + nsOf(std::min(streamHeard - it->streamFrame, it->frames));
}

void Voice::AddInto(std::int32_t* sum, qint64 frames, qint64 streamFrame)
{
    std::lock_guard lock(mutex_);
    if (!playing_)
        return;
    // Drawn ahead: the feeder reports the end a lead before it is mixed.
    while (qint64(drawn_.size()) / kChannels < frames + kLeadFrames) {
        const Feeder::Piece piece = feeder_.Fill(piece_.data(), kDrawFrames);
        if (piece.frames == 0)
            break;
        const auto* samples = reinterpret_cast<const std::int16_t*>(piece_.data());
        drawn_.insert(drawn_.end(), samples, samples + piece.frames * kChannels);
        pieces_.push_back({piece.ns, piece.frames});
    }
    qint64 done = 0;
    while (done < frames && !pieces_.empty()) {
        Piece& piece = pieces_.front();
        const qint64 count = std::min(frames - done, piece.frames);
        std::int32_t* to = sum + done * kChannels;
        for (qint64 i = 0; i < count * kChannels; ++i)
            to[i] += drawn_[std::size_t(i)];
        drawn_.erase(drawn_.begin(), drawn_.begin() + count * kChannels);
        mixed_.push_back({streamFrame + done, piece.ns, count});
        // Frames older than the records kept have no place: HeardNs gives nothing for them.
        if (mixed_.size() > kMixedKept)
            mixed_.pop_front();
        // A piece cut by the end of the request keeps a true stamp for its remaining frames.
        piece.ns += nsOf(count);
        piece.frames -= count;
        if (piece.frames == 0)
            pieces_.pop_front();
        done += count;
    }
}

} // namespace sound::wasapi
