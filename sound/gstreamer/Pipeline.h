#pragma once
// The GStreamer back end's Playback (sound/Playback.h): one decoded file as a player plays it,
// driven from the UI thread. What GStreamer's threads report reaches the owner only as queued
// calls in the UI thread.
//
// It plays through an output of its own (sound/gstreamer/Output.h), which its feed
// (sound/Feed.h) hands the decoded sound to. The output's stream to the sound server stays open
// and corked between plays (PAUSED, prerolled at the place the next play starts from). A play
// uncorks it, so the sound starts within a server cycle; a stream made for each play would cost
// a probe stream, a stream and, on PipeWire, WirePlumber's linking of each, 45–91 ms. The feeding
// goes on from the start without a seam after a play that ran out, when asked in time (Continue).
//
// The outputs follow the sound server (sound/gstreamer/Outputs.h): when one fails or the
// server's socket is made anew, every output is made again and each pipeline goes on as it was
// (playing from where it stood, or resting).

#include "sound/Playback.h"
#include "sound/gstreamer/Outputs.h"

#include <atomic>
#include <memory>
#include <optional>

namespace sound {

class Decoded;
class Feed;

class Pipeline final : public Playback, private OutputUser {
    Q_OBJECT

public:
    // Readies an output for `decoded` (lengthNs its measured playing time). Throws MediaError
    // with GStreamer's reason when it cannot.
    // Made before the sound engine has been begun, it waits for the engine instead and is built
    // when the engine is ready, or at the first Start, whichever comes first. If the engine cannot
    // start then, the failure is reported once and Unavailable is sent.
    Pipeline(std::shared_ptr<Decoded> decoded, qint64 lengthNs);
    // Gives the output back.
    ~Pipeline() override;

    bool Start(qint64 fromMs) override;
    void Halt() override;
    bool Continue() override;
    std::optional<qint64> Position() const override;

private:
    void build();
    void engineReady();
    bool ensureBuilt();
    void release();
    bool restAt(qint64 fromMs);
    void postEnded();

    std::optional<qint64> GiveUpOutput() override;
    void GoOnWith(std::unique_ptr<Output> output, std::optional<qint64> playingAt) override;
    bool PlaysUnsettled() const override;
    bool Heard() const override;

    std::shared_ptr<Decoded> decoded_;
    qint64 lengthNs_ = 0;
    bool waiting_ = false;   // built when the sound engine is ready
    std::unique_ptr<Feed> feed_;
    std::unique_ptr<Output> output_;
    bool playing_ = false;              // PLAYING since the last Start
    std::optional<qint64> restingAt_;   // prerolled in PAUSED at this place (ms)
    std::atomic<unsigned> runs_{0};     // read by the streaming threads to date what they report
};

} // namespace sound
