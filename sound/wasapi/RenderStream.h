#pragma once
// The process's one stream to Windows' audio engine (WASAPI, shared mode, event-driven), kept
// open from start to end: between plays it plays the silence its source gives, so a sound begun
// in the source is heard within one engine period. It renders the one PCM format
// (sound/PcmFormat.h) and lets the engine convert it to the device's mix format.
//
// Everything that can wait happens on its render thread (COM in the multithreaded apartment):
// opening the device, following the default output, reopening a lost one. No call of it waits
// on the caller's thread but the destructor, which joins the render thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace sound::wasapi {

class RenderStream {
public:
    // Called on the render thread: the next `frames` frames, interleaved S16 stereo at 44.1 kHz.
    // Called in real time while no device can be opened too (into nothing), so what plays
    // still ends on time.
    using Source = std::function<void(std::int16_t* into, std::int64_t frames)>;
    // What the stream does (device opened, lost, changed), for the log; from the render thread.
    using Note = std::function<void(const std::string& what)>;

    RenderStream(Source source, Note note);
    ~RenderStream();
    RenderStream(const RenderStream&) = delete;
    RenderStream& operator=(const RenderStream&) = delete;

    // Frames the source has given since the stream began (across devices).
    std::int64_t Given() const { return given_.load(); }
    // Of those, the frames heard by now: the engine's clock where it tells, else those handed
    // minus those it still holds. Only moves on.
    std::int64_t Heard() const { return heard_.load(); }
    // A device is open (false while none can be).
    bool Open() const { return open_.load(); }
    // Times the device was opened, for tests that wait for a reopen.
    int Opens() const { return opens_.load(); }

private:
    class Device;
    class Watch;
    void run();

    Source source_;
    Note note_;
    std::atomic<std::int64_t> given_{0};
    std::atomic<std::int64_t> heard_{0};
    std::atomic<bool> open_{false};
    std::atomic<int> opens_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> reopen_{false};   // the default output changed: open it
    void* wake_ = nullptr;              // an event: stop, or the default output changed
    std::thread thread_;
};

} // namespace sound::wasapi
