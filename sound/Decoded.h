#pragma once
// A sound file decoded into memory by libmpg123, in a thread of its own, to the one format every
// output plays (sound/PcmFormat.h): the encoder's delay and padding taken off, so that a loop has
// no seam. Its length is known before the decoding begins. The outputs read it while it is still
// being decoded. No sound back end's types: every back end plays it.

#include <QByteArray>
#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sound {

class Decoded {
public:
    // The MPEG audio (MPEG 1, 2 and 2.5, layers I to III, after any ID3v2 tag) in the bytes of a
    // whole file, measured and ready to decode; nothing when they hold none.
    static std::shared_ptr<Decoded> Open(const QByteArray& bytes);
    ~Decoded() { Stop(); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    // The exact playing time, from every frame of the file.
    qint64 LengthNs() const { return lengthNs_; }

    // Begins the decoding. When it is over, `over` is called in the thread of `context` (not
    // at all once the context is gone), with true when it gave nothing.
    void Begin(QObject* context, std::function<void(bool failed)> over);
    // Copies up to `count` frames from `from` on; waits while they are still being decoded.
    // 0 at the end of the sound.
    qint64 Read(qint64 from, qint64 count, char* to);
    // Frames decoded when the decoding is over; nothing before.
    std::optional<qint64> Total();
    // Nothing waits for more from here on.
    void Abandon();
    // Ends the decoding and waits for its thread.
    void Stop();

private:
    Decoded(QByteArray bytes, qint64 lengthNs);
    void decode(QObject* context, std::function<void(bool)> over);

    const QByteArray file_;
    const qint64 lengthNs_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<char> bytes_;
    bool done_ = false;   // the decoding is over
    bool abandoned_ = false;
    bool stop_ = false;
};

} // namespace sound
