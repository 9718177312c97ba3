#include "sound/Outputs.h"

#include "sound/Pipeline.h"
#include "sound/ServerWatch.h"

#include <QTimer>
#include <algorithm>

namespace sound {

namespace {

constexpr int kProbeEveryMs = 200;

void watchProbe();

} // namespace

Outputs& outputs()
{
    static Outputs* all = new Outputs;   // never destroyed: outputs may outlive static objects
    return *all;
}

QByteArray currentSink()
{
    Outputs& all = outputs();
    if (!all.chosen) {
        all.chosen = true;
        all.sink = chooseSink();
        all.mark = socketMark();
        watchSockets();
    }
    return all.sink;
}

namespace {


// A new output on the sink given, resting at the start; nothing when it cannot be.
std::unique_ptr<Output> restingOutput(const QByteArray& sinkFactory)
{
    std::unique_ptr<Output> output = makeOutput(sinkFactory);
    if (output && !rest(*output, 0))
        destroy(std::move(output));
    return output;
}

void makeSpare()
{
    Outputs& all = outputs();
    if (!all.spare)
        all.spare = restingOutput(currentSink());

} // namespace

}

std::unique_ptr<Output> takeOutput(Pipeline* feeder)
{
    Outputs& all = outputs();
    std::unique_ptr<Output> output;
    if (all.spare && all.spare->generation == all.generation)
        output = std::move(all.spare);
    else
        output = makeOutput(currentSink());
    if (!output)
        return output;
    {
        std::lock_guard lock(output->mutex);
        output->feeder = feeder;
    }
    // The next file opened finds a spare at once.
    QTimer::singleShot(0, &all.context, &makeSpare);
    return output;
}

void giveBack(std::unique_ptr<Output> output)
{
    if (!output)
        return;
    {
        std::lock_guard lock(output->mutex);
        output->feeder = nullptr;
    }
    Outputs& all = outputs();
    if (all.spare || output->generation != all.generation) {
        destroy(std::move(output));
        return;
    }
    if (!rest(*output, 0)) {
        destroy(std::move(output));
        return;
    }
    all.spare = std::move(output);
}

namespace {

// While the outputs are silent because the server made no stream: one output on the server
// waits for its stream, looked at now and then; once it is made (WirePlumber is back), every
// output is made on the server again. Only this one output waits, however long it takes.
void watchProbe()
{
    Outputs& all = outputs();
    if (!all.sink.isEmpty()) {   // the outputs were made on a server since
        all.probing = false;
        destroy(std::move(all.probe));
        return;
    }
    if (!all.probe) {
        all.probe = restingOutput(chooseSink());
        if (all.probe && !all.probe->heard)   // no server answers: not a probe
            destroy(std::move(all.probe));
    } else if (settled(*all.probe, 0)) {
        all.probing = false;
        ResetOutputs();
        return;
    }
    QTimer::singleShot(kProbeEveryMs, &all.context, &watchProbe);
}

} // namespace

void scheduleReset(int afterMs)
{
    Outputs& all = outputs();
    if (all.resetDue)
        return;
    all.resetDue = true;
    QTimer::singleShot(afterMs, &all.context, [] {
        outputs().resetDue = false;
        ResetOutputs();
    });
}

// A burst of failures (a server going away fails every output) makes one reset; resets follow
// one another at most twice a second.
void outputFailed(unsigned generation)
{
    using namespace std::chrono;
    if (generation != outputs().generation)
        return;
    const auto since = steady_clock::now() - outputs().lastReset;
    scheduleReset(since < 500ms ? int(duration_cast<milliseconds>(500ms - since).count()) : 0);
}

void ResetOutputs(bool silentForNow)
{
    Outputs& all = outputs();
    all.lastReset = std::chrono::steady_clock::now();
    ++all.generation;
    // Every output goes to NULL before any is made again: only then do the sinks of the process
    // give up the server connection they share.
    struct Was {
        Pipeline* pipeline;
        std::optional<qint64> playingAt;
    };
    std::vector<Was> was;
    for (Pipeline* pipeline : all.pipelines) {
        bool atEnd = false;
        {
            std::lock_guard lock(pipeline->mutex_);
            atEnd = pipeline->atEnd_;
        }
        // A play that ran out rests at the start; one that was sounding goes on from its place.
        std::optional<qint64> at;
        if (pipeline->playing_ && !atEnd)
            at = pipeline->Position().value_or(0);
        was.push_back({pipeline, at});
        std::unique_ptr<Output> output = std::move(pipeline->output_);
        {
            std::lock_guard lock(output->mutex);
            output->feeder = nullptr;
        }
        destroy(std::move(output));
    }
    destroy(std::move(all.spare));
    all.chosen = true;
    // After an output whose stream was not made, silent until a probe's stream is (watchProbe).
    const QByteArray wanted = chooseSink();
    const bool unsettled = silentForNow && !wanted.isEmpty();
    all.sink = unsettled ? QByteArray() : wanted;
    destroy(std::move(all.probe));
    all.mark = socketMark();
    watchSockets();
    bool silent = false;
    for (const Was& w : was) {
        Pipeline* pipeline = w.pipeline;
        pipeline->output_ = makeOutput(all.sink);
        if (!pipeline->output_) {
            std::erase(all.pipelines, pipeline);
            continue;
        }
        {
            std::lock_guard lock(pipeline->output_->mutex);
            pipeline->output_->feeder = pipeline;
        }
        silent = silent || !pipeline->output_->heard;
        pipeline->restAt(w.playingAt.value_or(0));
        if (w.playingAt)
            pipeline->playing_ = gst_element_set_state(pipeline->output_->bin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
        if (pipeline->playing_)
            pipeline->restingAt_.reset();
    }
    // A play that goes on must not wait for a stream the server does not make: one that has not
    // settled by the time a play would goes on silently instead, and so ends in time.
    const bool resumed = std::any_of(was.begin(), was.end(), [](const Was& w) { return w.playingAt.has_value(); });
    if (resumed && !silent)
        QTimer::singleShot(int(kSettleWait / GST_MSECOND), &all.context, [generation = all.generation] {
            if (generation != outputs().generation)
                return;
            for (Pipeline* pipeline : outputs().pipelines)
                if (pipeline->playing_ && pipeline->output_->heard && !settled(*pipeline->output_, 0)) {
                    ResetOutputs(true);
                    return;
                }
        });
    makeSpare();
    if (unsettled) {
        // The server answers but makes no stream: silent until it does.
        if (!std::exchange(all.probing, true))
            QTimer::singleShot(kProbeEveryMs, &all.context, &watchProbe);
    } else if (silent && !wanted.isEmpty() && all.retries < 6) {
        // A socket that is there while no server answers yet: try again a few times, a little
        // later each time.
        QTimer::singleShot(200 << all.retries, &all.context, [] {
            if (outputs().pipelines.empty() || outputs().pipelines.front()->output_->heard)
                return;
            ResetOutputs();
        });
        ++all.retries;
    } else if (!silent) {
        all.retries = 0;
    }
}

} // namespace sound
