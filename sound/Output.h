#pragma once
// One stream to the sound server (or a silent sink): an appsrc fed by a pipeline, or by silence
// while it is the spare, into the audio sink.

#include <QByteArray>
#include <gst/gst.h>
#include <memory>
#include <mutex>

namespace sound {

class Pipeline;

inline constexpr qint64 kPieceFrames = 1024;   // 23 ms handed to an output at a time
// The audio sink's piece (`latency-time`, µs); its buffer stays at the default 200 ms, so the
// loop holds under load. 2 ms brought PipeWire's press-to-heard median from about 15–32 ms
// (10 ms, the default) to 9–21 ms; PulseAudio's stays within its goal either way.
inline constexpr gint64 kSinkPieceUs = 2000;
// How long the window waits at most for an output's stream to be made before it plays silently
// instead: a server that answers but links no stream (PipeWire while its session manager is
// away) must not freeze it.
inline constexpr GstClockTime kSettleWait = 200 * GST_MSECOND;

struct Output {
    GstElement* bin = nullptr;
    GstElement* source = nullptr;
    bool heard = false;        // a real audio sink, not the silent one
    unsigned generation = 0;   // made since the last reset of the outputs
    std::mutex mutex;          // held while a piece is made and handed over, and to change the feeder
    Pipeline* feeder = nullptr;
    qint64 silencePts = 0;
};

// Hands a piece to the output's source; the caller holds the output's mutex.
void hand(Output& output, GstBuffer* buffer);
bool settled(Output& output, GstClockTime wait);
void destroy(std::unique_ptr<Output> output);
std::unique_ptr<Output> makeOutput(const QByteArray& sinkFactory);
bool rest(Output& output, qint64 ns);

} // namespace sound
