#pragma once
// A sound file decoded into memory by a GStreamer pipeline of its own that runs once, in the
// background, to the one format every output plays (sound/PcmFormat.h). The outputs' streaming
// threads read it while it is still being decoded.

#include <QByteArray>
#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

typedef struct _GstElement GstElement;

namespace sound {

class Decoded {
public:
    // Begins decoding the file (MPEG audio; id3Tagged when it begins with an ID3v2 tag), about
    // expectedFrames long. When the decoding is over, `over` is called in the thread of
    // `context` (not at all once the context is gone), with true when it gave nothing.
    Decoded(const QByteArray& path, bool id3Tagged, qint64 expectedFrames, QObject* context, std::function<void(bool failed)> over);
    ~Decoded() { Stop(); }
    bool Started() const { return bin_ != nullptr; }
    // Copies up to `count` frames from `from` on; waits while they are still being decoded.
    // 0 at the end of the sound.
    qint64 Read(qint64 from, qint64 count, char* to);
    // Frames decoded when the decoding is over; nothing before.
    std::optional<qint64> Total();
    // Nothing waits for more from here on.
    void Abandon();
    // Stops the decoding's thread (UI thread).
    void Stop();

private:
    friend struct DecodedBus;   // what the decoding's bus reports (Decoded.cpp)
    QObject* context_;
    std::function<void(bool)> over_;
    GstElement* bin_ = nullptr;
    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<char> bytes_;
    bool done_ = false;   // the decoding is over
    bool abandoned_ = false;
};

} // namespace sound
