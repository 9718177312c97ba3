#pragma once
// When the outputs are made again, and what follows a reset: plain decisions on a clock that is
// given, so that they can be tried without a sound server. The pool of outputs (sound/Outputs.h)
// carries them out.
//
// - Outputs are of a generation, the number of resets so far: the error of an output already
//   replaced starts no reset.
// - A burst of failures (a server going away fails every output) makes one reset, and resets
//   follow one another at most twice a second.
// - After a reset that left the outputs silent though a server's socket is there, the reset is
//   tried again 0.2, 0.4 … 6.4 s later; a reset that is heard starts the count again.
// - After a reset made because a stream was not made in time (the server answers but links no
//   stream), one probe output waits for its stream and is looked at every 200 ms; once its
//   stream is made the outputs are made again. There is one probe at a time.

#include <chrono>
#include <functional>
#include <optional>

namespace sound {

class ResetPolicy {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kResetsApart{500};
    static constexpr int kRetries = 6;
    static constexpr int kFirstRetryMs = 200;
    static constexpr int kProbeEveryMs = 200;

    explicit ResetPolicy(Clock now);

    // The generation of the outputs made now.
    unsigned Generation() const { return generation_; }
    // A reset begins now: the outputs made from here on are of the generation returned.
    unsigned Begin();

    // An output of `generation` failed: the wait (ms) before the reset it calls for, or nothing
    // when it was already replaced or a reset is due anyway.
    std::optional<int> OutputFailed(unsigned generation);
    // The server's sockets changed: a reset at once, unless one is due anyway.
    std::optional<int> SocketsChanged();
    // The reset that was due runs now.
    void DueResetRuns() { due_ = false; }

    struct Next {
        enum What { Nothing, Probe, Retry } what = Nothing;
        int afterMs = 0;
    };
    // What follows a reset. streamNotMade: it was made because a stream was not made in time,
    // and the outputs were put on the silent sink for now; silent: an output made on the server
    // found none answering; serverWanted: there is a server to play to.
    Next AfterReset(bool streamNotMade, bool silent, bool serverWanted);

    enum class ProbeNext { Stop, Reset, Again };
    // The probe looked at: the outputs are on a server again (a reset since), or its stream was
    // made; otherwise it is looked at again later (made anew when it could not be made).
    ProbeNext Probed(bool outputsOnServer, bool streamMade);

private:
    std::optional<int> schedule(int afterMs);

    Clock now_;
    unsigned generation_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastReset_;
    bool due_ = false;
    bool probing_ = false;
    int retries_ = 0;
};

} // namespace sound
