#pragma once
// One output: a GStreamer pipeline of its own from an `appsrc` into the audio sink (or the
// silent sink), one stream to the sound server. Whoever feeds it now hands it the sound in
// pieces (a file's Feed; silence while nobody does, as the spare). Between plays it rests in
// PAUSED, corked, its stream open; a play only uncorks it. UI thread, but for the feeding.
//
// Threads and locks. The output's streaming thread asks its feeder for the next piece
// (need-data) and tells it the place a flushing seek set (seek-data); its bus reports an error
// through `Failed`, in whichever thread posts it. Two locks, always taken in this order:
//   1. the output's, held while a piece is made and handed to the appsrc (which never blocks)
//      and while the feeder changes, so that no piece of a former feeder slips in after the
//      flush that follows the change;
//   2. the feeder's own (sound/Feed.h: the place, the end, the pieces handed out).
// The decoded sound has a third, taken last (sound/Decoded.h). No GStreamer call that waits is
// made under any of them.

#include "sound/Feeder.h"

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace sound {

class Output {
public:
    // Called with the generation the output was made in, in whichever thread posts its error.
    using Failed = std::function<void(unsigned generation)>;

    // An output on the sink made by `sinkFactory` (empty: the silent sink), in READY, of
    // `generation`; on the silent sink when no server answers the real one (yet). Nothing when
    // it cannot be made. The error of a sink that finds no server is not reported.
    static std::unique_ptr<Output> Make(const QByteArray& sinkFactory, unsigned generation, Failed failed);
    // Takes it down to NULL. A stream still being made holds the sink until the server answers,
    // which a server without its session manager never does (libpulse gives up after half a
    // minute): such an output is taken down in a thread of its own, so the window never waits.
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // A real audio sink, not the silent one.
    bool Heard() const;
    unsigned Generation() const;
    const QByteArray& Sink() const;

    // Fed by `feeder` from now on; by silence while it is nobody.
    void SetFeeder(Feeder* feeder);
    // Under the output's lock: when `now` says so, hands the feeder's next piece at once, as a
    // piece asked for would be.
    void HandOver(const std::function<bool()>& now);

    // At rest: corked (PAUSED), the data flushed and the place set; the stream stays open. A new
    // output (READY) is given its place before it streams, and nothing waits for its stream.
    // One that has not settled within kSettleWait is left as it is: false.
    bool Rest(qint64 ns);
    // Whether it stands in PAUSED or PLAYING, its stream made, waiting at most `waitNs` for a
    // change of state under way to end.
    bool Settled(quint64 waitNs) const;
    // Uncorks it; false when the pipeline refuses.
    bool Play();
    // Back to READY: the silent sink starts afresh from there.
    void Ready();
    // The place the sink plays at (ns); nothing while it cannot tell.
    std::optional<qint64> PlayingAt() const;

    struct Stream;   // what the streaming thread shares (Output.cpp)

private:
    explicit Output(std::unique_ptr<Stream> stream);
    std::unique_ptr<Stream> stream_;
};

// The sound is handed to an output in pieces of this many frames (23 ms).
inline constexpr qint64 kPieceFrames = 1024;

// How long the window waits at most for an output's stream to be made before it plays silently
// instead: a server that answers but links no stream (PipeWire while its session manager is
// away) must not freeze it.
inline constexpr quint64 kSettleWaitNs = 200'000'000;

} // namespace sound
