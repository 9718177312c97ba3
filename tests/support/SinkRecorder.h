#pragma once
// What a listener hears: a sound server's monitor recorded in this process, each sample placed
// in time on the steady clock, and the sounds found in it by their waveform.

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

typedef struct _GstElement GstElement;

namespace bingotest {

using SteadyTime = std::chrono::steady_clock::time_point;

inline constexpr int kSoundRate = 44100;

// Mono samples at kSoundRate: the file as the players decode it (sound/Decoded.h).
std::vector<float> DecodeSound(const QString& path);

class SinkRecorder {
public:
    // Begins recording the monitor source of the server in PULSE_SERVER (see PrivateSoundServer).
    explicit SinkRecorder(const QString& monitor);
    ~SinkRecorder();
    bool Recording() const { return bin_ != nullptr; }

    // Waits (the event loop running) until what the sink plays now reaches the recording: a
    // monitor drops a varying part of its first seconds. False when it does not within 10 s.
    bool WaitUntilLive();
    // How far the last sample heard lies behind now; nothing before the first.
    std::optional<std::chrono::milliseconds> Lag();
    // Ends the recording; the samples stay.
    void Stop();
    const std::vector<float>& Samples() const { return samples_; }
    // When sample i was heard.
    SteadyTime TimeOf(std::size_t i) const;
    std::size_t IndexAt(SteadyTime t) const;

    // Where the sound that begins with `start` begins in the recording between the moments
    // `from` and `to`: the best match of its waveform, when it matches well (SoundSearch).
    std::optional<SteadyTime> Find(const std::vector<float>& start, SteadyTime from, SteadyTime to) const;
    // The same for sounds that begin together: the best match is found first and taken out of
    // the recording whole, so that the others are found in what is left. `sounds` are whole.
    std::vector<std::optional<SteadyTime>> FindTogether(const std::vector<std::vector<float>>& sounds,
                                                        SteadyTime from, SteadyTime to) const;

private:
    void received(std::chrono::nanoseconds at, const float* data, std::size_t count);
    GstElement* bin_ = nullptr;
    std::mutex mutex_;
    std::vector<float> samples_;
    std::optional<std::chrono::nanoseconds> origin_;   // steady time of sample 0; set once
};

} // namespace bingotest
