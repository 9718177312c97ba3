#include "sound/gstreamer/Outputs.h"

#include "sound/Log.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace sound {

namespace {

const char* reasonOf(Outputs::Why why)
{
    switch (why) {
    case Outputs::Why::OutputFailed:
        return "an output failed";
    case Outputs::Why::SocketsChanged:
        return "the server's sockets changed";
    case Outputs::Why::StreamNotMade:
        return "a stream was not made in time";
    case Outputs::Why::ProbeHeard:
        return "the probe's stream was made";
    case Outputs::Why::Retry:
        return "silent though a server's socket is there";
    }
    return "";
}

const char* nameOf(const QByteArray& sink)
{
    return sink.isEmpty() ? "the silent sink" : sink.constData();
}

} // namespace

Outputs::Outputs()
    : policy_([] { return std::chrono::steady_clock::now(); }),
      watch_([this] { schedule(policy_.SocketsChanged(), Why::SocketsChanged); })
{
}

Outputs::~Outputs() = default;

std::unique_ptr<Output> Outputs::make(const QByteArray& sinkFactory)
{
    // The streaming threads' reports are only queued into the UI thread.
    return Output::Make(sinkFactory, policy_.Generation(), [this](unsigned generation) {
        QMetaObject::invokeMethod(&context_, [this, generation] { outputFailed(generation); }, Qt::QueuedConnection);
    });
}

// A new output on the sink given, resting at the start; nothing when it cannot be.
std::unique_ptr<Output> Outputs::resting(const QByteArray& sinkFactory)
{
    std::unique_ptr<Output> output = make(sinkFactory);
    if (output && !output->Rest(0))
        output.reset();
    return output;
}

QByteArray Outputs::currentSink()
{
    if (!chosen_) {
        chosen_ = true;
        sink_ = watch_.ChooseSink();
        watch_.Remember();
        qCDebug(lcSound, "outputs on %s", nameOf(sink_));
        noteHeard(!sink_.isEmpty(), "no audio output");
    }
    return sink_;
}

void Outputs::makeSpare()
{
    if (!spare_)
        spare_ = resting(currentSink());
}

std::unique_ptr<Output> Outputs::Take(Feeder* feeder)
{
    std::unique_ptr<Output> output;
    if (spare_ && spare_->Generation() == policy_.Generation())
        output = std::move(spare_);
    else
        output = make(currentSink());
    if (!output)
        return output;
    output->SetFeeder(feeder);
    // The next file opened finds a spare at once.
    QTimer::singleShot(0, &context_, [this] { makeSpare(); });
    return output;
}

void Outputs::GiveBack(std::unique_ptr<Output> output)
{
    if (!output)
        return;
    output->SetFeeder(nullptr);
    if (spare_ || output->Generation() != policy_.Generation() || !output->Rest(0))
        return;
    spare_ = std::move(output);
}

void Outputs::Join(OutputUser* user)
{
    users_.push_back(user);
}

void Outputs::Leave(OutputUser* user)
{
    std::erase(users_, user);
}

bool Outputs::ServerChanged() const
{
    return watch_.Changed();
}

void Outputs::schedule(std::optional<int> afterMs, Why why)
{
    if (!afterMs)
        return;
    QTimer::singleShot(*afterMs, &context_, [this, why] {
        policy_.DueResetRuns();
        Reset(why);
    });
}

void Outputs::outputFailed(unsigned generation)
{
    schedule(policy_.OutputFailed(generation), Why::OutputFailed);
}

void Outputs::noteHeard(bool heard, const char* why)
{
    if (heard_ == heard)
        return;
    const bool first = !heard_;
    heard_ = heard;
    if (heard && first)
        return;   // the sink chosen was said
    if (heard)
        qCDebug(lcSound, "heard again, on %s", sink_.constData());
    else
        qCDebug(lcSound, "silent: %s", why);
}

// While the outputs are silent because the server made no stream: one output on the server
// waits for its stream, looked at now and then; once it is made (WirePlumber is back), every
// output is made on the server again. Only this one output waits, however long it takes.
void Outputs::watchProbe()
{
    const bool onServer = !sink_.isEmpty();   // the outputs were made on a server since
    const bool streamMade = !onServer && probe_ && probe_->Settled(0);
    switch (policy_.Probed(onServer, streamMade)) {
    case ResetPolicy::ProbeNext::Stop:
        qCDebug(lcSound, "probe over: the outputs are on a server again");
        probe_.reset();
        return;
    case ResetPolicy::ProbeNext::Reset:
        qCDebug(lcSound, "probe's stream made");
        Reset(Why::ProbeHeard);
        return;
    case ResetPolicy::ProbeNext::Again:
        if (!probe_) {
            probe_ = resting(watch_.ChooseSink());
            if (probe_ && !probe_->Heard()) {
                qCDebug(lcSound, "probe: no server answers");
                probe_.reset();
            } else if (probe_) {
                qCDebug(lcSound, "probe waits for its stream on %s", probe_->Sink().constData());
            }
        }
        QTimer::singleShot(ResetPolicy::kProbeEveryMs, &context_, [this] { watchProbe(); });
        return;
    }
}

void Outputs::Reset(Why why)
{
    const unsigned generation = policy_.Begin();
    // Every output goes to NULL before any is made again.
    struct Was {
        OutputUser* user;
        std::optional<qint64> playingAt;
    };
    std::vector<Was> was;
    for (OutputUser* user : users_)
        was.push_back({user, user->GiveUpOutput()});
    spare_.reset();
    chosen_ = true;
    // After an output whose stream was not made, silent until a probe's stream is (watchProbe).
    const QByteArray wanted = watch_.ChooseSink();
    const bool unsettled = why == Why::StreamNotMade && !wanted.isEmpty();
    sink_ = unsettled ? QByteArray() : wanted;
    probe_.reset();
    watch_.Remember();
    qCDebug(lcSound, "reset: %s; generation %u, outputs on %s", reasonOf(why), generation, nameOf(sink_));
    bool silent = false;
    for (const Was& w : was) {
        std::unique_ptr<Output> output = make(sink_);
        if (!output) {
            std::erase(users_, w.user);
            continue;
        }
        silent = silent || !output->Heard();
        w.user->GoOnWith(std::move(output), w.playingAt);
    }
    // A play that goes on must not wait for a stream the server does not make: one that has not
    // settled by the time a play would goes on silently instead, and so ends in time.
    const bool resumed = std::any_of(was.begin(), was.end(), [](const Was& w) { return w.playingAt.has_value(); });
    if (resumed && !silent)
        QTimer::singleShot(int(kSettleWaitNs / 1'000'000), &context_, [this, generation] {
            if (generation != policy_.Generation())
                return;
            for (OutputUser* user : users_)
                if (user->PlaysUnsettled()) {
                    Reset(Why::StreamNotMade);
                    return;
                }
        });
    makeSpare();
    noteHeard(!sink_.isEmpty() && !silent && (!spare_ || spare_->Heard()),
              unsettled ? "the server made no stream in time" : wanted.isEmpty() ? "no audio output" : "no server answers");
    const ResetPolicy::Next next = policy_.AfterReset(unsettled, silent, !wanted.isEmpty());
    if (next.what == ResetPolicy::Next::Probe) {
        // The server answers but makes no stream: silent until it does.
        QTimer::singleShot(next.afterMs, &context_, [this] { watchProbe(); });
    } else if (next.what == ResetPolicy::Next::Retry) {
        // A socket that is there while no server answers yet: tried again a little later.
        QTimer::singleShot(next.afterMs, &context_, [this] {
            if (users_.empty() || users_.front()->Heard())
                return;
            Reset(Why::Retry);
        });
    }
}

} // namespace sound
