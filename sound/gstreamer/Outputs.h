#pragma once
// The pool of the process's outputs, kept by the sound engine (sound/Engine.h): the sink they
// play into, the spare kept ready for the next file opened, the generation, the probe, and the
// reset that takes every output down and makes it again on the sound server there is now. UI
// thread only.
//
// A reset takes every output to NULL before any is made again: only then do the sinks of a
// process give up the one server connection they share (it stays dead after a restart until
// every one of them has let go). Each user then goes on as it was, on an output made on the
// server there is now, or on the silent sink while there is none. When to reset and what
// follows is sound/ResetPolicy.h's.

#include "sound/gstreamer/Output.h"
#include "sound/ResetPolicy.h"
#include "sound/gstreamer/ServerWatch.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace sound {

// What the pool asks of whoever holds one of its outputs, for a reset.
class OutputUser {
public:
    // Gives the output up; the place (ms) it was heard at when it was sounding.
    virtual std::optional<qint64> GiveUpOutput() = 0;
    // Goes on as it was on the output made anew: playing from `playingAt`, or resting.
    virtual void GoOnWith(std::unique_ptr<Output> output, std::optional<qint64> playingAt) = 0;
    // Playing on an output of the server whose stream is not made yet.
    virtual bool PlaysUnsettled() const = 0;
    // Its output is on a real sink.
    virtual bool Heard() const = 0;

protected:
    ~OutputUser() = default;
};

class Outputs {
public:
    enum class Why {
        OutputFailed,     // an output reported an error: the server or its sink went
        SocketsChanged,   // the server's sockets were made anew, came or went
        StreamNotMade,    // the server made no stream in time: silent for now
        ProbeHeard,       // the probe's stream was made: back on the server
        Retry,            // silent though a socket is there: the server may answer now
    };

    Outputs();
    ~Outputs();
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // An output fed by `feeder`, resting at the start: the spare when it is of this generation,
    // else a new one. Nothing when none can be made.
    std::unique_ptr<Output> Take(Feeder* feeder);
    // Takes an output back: the spare when there is none, else it goes.
    void GiveBack(std::unique_ptr<Output> output);
    // Holds an output from now on: goes on as it was through every reset, until it leaves.
    void Join(OutputUser* user);
    void Leave(OutputUser* user);
    // Whether the server changed since the last reset and the watch has not told yet.
    bool ServerChanged() const;
    // Takes every output down and makes it again; each user goes on as it was.
    void Reset(Why why);

private:
    std::unique_ptr<Output> make(const QByteArray& sinkFactory);
    std::unique_ptr<Output> resting(const QByteArray& sinkFactory);
    QByteArray currentSink();
    void makeSpare();
    void schedule(std::optional<int> afterMs, Why why);
    void outputFailed(unsigned generation);
    void watchProbe();
    void noteHeard(bool heard, const char* why);

    QObject context_;   // where the streaming threads' reports and the timers are queued to
    ResetPolicy policy_;
    ServerWatch watch_;
    std::vector<OutputUser*> users_;
    std::unique_ptr<Output> spare_;
    std::unique_ptr<Output> probe_;   // while silent for a stream not made: waits for its stream
    bool chosen_ = false;
    QByteArray sink_;                 // the factory in use; empty: the silent sink
    std::optional<bool> heard_;       // as last logged
};

} // namespace sound
