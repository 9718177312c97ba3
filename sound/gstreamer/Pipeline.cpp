#include "sound/gstreamer/Pipeline.h"

#include "platform/core/Exception.h"
#include "sound/Decoded.h"
#include "sound/Feed.h"
#include "sound/PcmFormat.h"
#include "sound/gstreamer/Engine.h"

namespace sound {

namespace {

constexpr qint64 kNsPerMs = 1'000'000;

} // namespace

// Only queues a call into the UI thread. Queued calls to a pipeline that is gone are dropped by
// Qt, and none is queued after the output has been given back.
void Pipeline::postEnded()
{
    const unsigned run = runs_;
    QMetaObject::invokeMethod(this, [this, run] {
        if (run == runs_)
            emit Ended();
    }, Qt::QueuedConnection);
}

std::unique_ptr<Playback> MakePlayback(std::shared_ptr<Decoded> decoded, qint64 lengthNs)
{
    return std::make_unique<Pipeline>(std::move(decoded), lengthNs);
}

Pipeline::Pipeline(std::shared_ptr<Decoded> decoded, qint64 lengthNs)
    : decoded_(std::move(decoded)), lengthNs_(lengthNs)
{
    if (EngineStarted()) {
        build();
        return;
    }
    waiting_ = true;
    AwaitEngine(this, [this] { engineReady(); });
}

Pipeline::~Pipeline()
{
    StopAwaiting(this);
    release();
}

void Pipeline::build()
{
    const Engine& engine = WaitEngine();
    if (!engine.ready)
        FailWith(engine.error);
    feed_ = std::make_unique<Feed>(*decoded_, lengthNs_, [this] { postEnded(); });
    output_ = EngineOutputs().Take(feed_.get());
    if (!output_) {
        feed_.reset();
        FailWith({});
    }
    EngineOutputs().Join(this);
    restAt(0);
}

void Pipeline::engineReady()
{
    if (!waiting_)
        return;
    waiting_ = false;
    if (!WaitEngine().ready) {
        emit Unavailable();
        return;
    }
    try {
        build();
    } catch (const platform::MediaError&) {
        emit Failed();
    }
}

bool Pipeline::ensureBuilt()
{
    // A pipeline whose engine cannot start stays waiting: the engine's Ready reports it.
    if (waiting_ && WaitEngine().ready) {
        StopAwaiting(this);
        engineReady();
    }
    return output_ != nullptr;
}

void Pipeline::release()
{
    if (!feed_)
        return;
    EngineOutputs().Leave(this);
    // A streaming thread waiting for the decoding waits no more: the output is given back.
    decoded_->Abandon();
    EngineOutputs().GiveBack(std::move(output_));
    feed_.reset();
}

bool Pipeline::restAt(qint64 fromMs)
{
    playing_ = false;
    restingAt_.reset();
    if (!output_->Rest(fromMs * kNsPerMs))
        return false;
    restingAt_ = fromMs;
    return true;
}

bool Pipeline::Start(qint64 fromMs)
{
    if (!ensureBuilt())
        return false;
    Outputs& outputs = EngineOutputs();
    // A server that has come, gone or come back since, and the watch has not told yet: the
    // outputs are made on what there is now first.
    if (outputs.ServerChanged())
        outputs.Reset(Outputs::Why::SocketsChanged);
    // An output whose stream the server has not made by now: this play is silent, and so are the
    // others until the server makes streams again.
    if (output_ && output_->Heard() && !(restingAt_ == fromMs ? output_->Settled(kSettleWaitNs) : restAt(fromMs)))
        outputs.Reset(Outputs::Why::StreamNotMade);
    if (!output_)
        return false;
    // The silent sink keeps time by the clock: resting in PAUSED, it would start as late as it
    // waited. It has no stream to keep open, so it starts afresh from READY.
    if (!output_->Heard()) {
        output_->Ready();
        restAt(fromMs);
        feed_->MoveTo(quint64(fromMs * kNsPerMs));   // the place at once, not when the source asks
    }
    ++runs_;
    restingAt_.reset();
    playing_ = output_->Play();
    if (!playing_)
        restAt(0);
    return playing_;
}

void Pipeline::Halt()
{
    ++runs_;
    // An output whose stream was never made is not sounding either.
    if (output_ && restingAt_ != 0 && !restAt(0))
        EngineOutputs().Reset(Outputs::Why::StreamNotMade);
}

bool Pipeline::Continue()
{
    if (!output_ || !playing_)
        return Start(0);
    ++runs_;
    output_->HandOver([this] { return feed_->GoOn(); });
    return true;
}

std::optional<qint64> Pipeline::Position() const
{
    if (!output_)
        return std::nullopt;
    return nsOf(feed_->Heard(playing_ ? output_->PlayingAt() : std::nullopt)) / kNsPerMs;
}

std::optional<qint64> Pipeline::GiveUpOutput()
{
    // A play that ran out rests at the start; one that was sounding goes on from its place.
    std::optional<qint64> at;
    if (playing_ && !feed_->AtEnd())
        at = Position().value_or(0);
    output_.reset();
    return at;
}

void Pipeline::GoOnWith(std::unique_ptr<Output> output, std::optional<qint64> playingAt)
{
    output_ = std::move(output);
    output_->SetFeeder(feed_.get());
    restAt(playingAt.value_or(0));
    if (playingAt)
        playing_ = output_->Play();
    if (playing_)
        restingAt_.reset();
}

bool Pipeline::PlaysUnsettled() const
{
    return playing_ && output_->Heard() && !output_->Settled(0);
}

bool Pipeline::Heard() const
{
    return output_->Heard();
}

} // namespace sound
