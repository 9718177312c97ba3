#include "sound/Pipeline.h"

#include "platform/Exception.h"
#include "platform/Handler.h"
#include "sound/Decoded.h"
#include "sound/Engine.h"
#include "sound/Outputs.h"
#include "sound/PcmFormat.h"
#include "sound/ServerWatch.h"

#include <QFile>
#include <gst/gst.h>

#include <algorithm>
#include <vector>

namespace sound {

namespace {

constexpr std::size_t kHandedKept = 64;

[[noreturn]] void failWith(const QString& reason)
{
    throw platform::MediaError(reason.isEmpty() ? QStringLiteral("原因不明のエラー") : reason);
}

// The pipelines made before the engine was begun, waiting for it.
std::vector<Pipeline*>& waitingPipelines()
{
    static std::vector<Pipeline*> waiting;
    return waiting;
}

} // namespace

// ---- Pipeline ----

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

Pipeline::Pipeline(const QString& path, bool id3Tagged, qint64 lengthNs)
    : path_(path), id3Tagged_(id3Tagged), lengthNs_(lengthNs)
{
    if (EngineStarted()) {
        build();
        return;
    }
    waiting_ = true;
    std::vector<Pipeline*>& waiting = waitingPipelines();
    if (waiting.empty())
        connect(&EngineNotices(), &EngineNotice::Ready, &EngineNotices(), [] {
            // Every waiting pipeline learns the result before the report; the report's own
            // event loop closes the players while it is on the screen.
            const std::vector<Pipeline*> ready = std::exchange(waitingPipelines(), {});
            const Engine& engine = WaitEngine();
            for (Pipeline* pipeline : ready)
                pipeline->engineReady();
            if (!engine.ready && !ready.empty())
                platform::RunHandler([&] { failWith(engine.error); });
        }, Qt::SingleShotConnection);
    waiting.push_back(this);
}

Pipeline::~Pipeline()
{
    std::erase(waitingPipelines(), this);
    release();
}

void Pipeline::build()
{
    const Engine& engine = WaitEngine();
    if (!engine.ready)
        failWith(engine.error);
    decoded_ = std::make_unique<Decoded>(QFile::encodeName(path_), id3Tagged_, framesOf(lengthNs_), this,
                                         [this](bool failed) { DecodingOver(failed); });
    if (!decoded_->Started()) {
        decoded_.reset();
        failWith({});
    }
    output_ = takeOutput(this);
    if (!output_) {
        decoded_.reset();
        failWith({});
    }
    outputs().pipelines.push_back(this);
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
        std::erase(waitingPipelines(), this);
        engineReady();
    }
    return output_ != nullptr;
}

void Pipeline::release()
{
    std::erase(outputs().pipelines, this);
    if (decoded_)
        decoded_->Abandon();
    giveBack(std::move(output_));
    decoded_.reset();
}

void Pipeline::DecodingOver(bool failed)
{
    if (decoded_)
        decoded_->Stop();
    if (failed)
        emit Failed();
}

bool Pipeline::restAt(qint64 fromMs)
{
    playing_ = false;
    restingAt_.reset();
    if (!rest(*output_, fromMs * GST_MSECOND))
        return false;
    restingAt_ = fromMs;
    return true;
}

bool Pipeline::Start(qint64 fromMs)
{
    if (!ensureBuilt())
        return false;
    // A server that has come, gone or come back since, and the watch has not told yet: the
    // outputs are made on what there is now first.
    if (socketMark() != outputs().mark)
        ResetOutputs();
    // An output whose stream the server has not made by now: this play is silent, and so are the
    // others until the server makes streams again.
    if (output_ && output_->heard && !(restingAt_ == fromMs ? settled(*output_, kSettleWait) : restAt(fromMs)))
        ResetOutputs(true);
    if (!output_)
        return false;
    // The silent sink keeps time by the clock: resting in PAUSED, it would start as late as it
    // waited. It has no stream to keep open, so it starts afresh from READY.
    if (!output_->heard) {
        gst_element_set_state(output_->bin, GST_STATE_READY);
        restAt(fromMs);
        MoveTo(quint64(fromMs) * GST_MSECOND);   // the place at once, not when the source asks
    }
    ++runs_;
    restingAt_.reset();
    playing_ = gst_element_set_state(output_->bin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    if (!playing_)
        restAt(0);
    return playing_;
}

void Pipeline::Halt()
{
    ++runs_;
    // An output whose stream was never made is not sounding either.
    if (output_ && restingAt_ != 0 && !restAt(0))
        ResetOutputs(true);
}

bool Pipeline::Continue()
{
    if (!output_ || !playing_)
        return Start(0);
    ++runs_;
    std::lock_guard outputLock(output_->mutex);
    GstBuffer* piece = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (atEnd_) {
            // The output waits for more: the start follows the last piece it was given.
            atEnd_ = false;
            frame_ = 0;
            piece = pieceLocked();
        } else {
            goOn_ = true;
        }
    }
    hand(*output_, piece);
    return true;
}

std::optional<qint64> Pipeline::Position() const
{
    if (!output_)
        return std::nullopt;
    gint64 ns = -1;
    const bool known = playing_ && gst_element_query_position(output_->bin, GST_FORMAT_TIME, &ns) && ns >= 0;
    std::lock_guard lock(mutex_);
    if (known && !handed_.empty()) {
        // The piece being heard, and how far into it.
        auto it = std::upper_bound(handed_.begin(), handed_.end(), qint64(ns),
                                   [](qint64 at, const Piece& piece) { return at < piece.pts; });
        if (it == handed_.begin())
            heardFrame_ = it->frame;
        else {
            --it;
            heardFrame_ = it->frame + std::min(framesOf(ns - it->pts), it->frames);
        }
    }
    // While the sink cannot tell (a play's first moments), or nothing was handed since the
    // place was set, the place last heard: what was handed lies ahead of it.
    return nsOf(heardFrame_) / 1'000'000;
}

GstBuffer* Pipeline::NextPiece()
{
    std::lock_guard lock(mutex_);
    return pieceLocked();
}

void Pipeline::MoveTo(quint64 ns)
{
    std::lock_guard lock(mutex_);
    frame_ = framesOf(qint64(ns));
    heardFrame_ = frame_;
    pts_ = qint64(ns);
    atEnd_ = false;
    goOn_ = false;
    handed_.clear();
}

// The next piece of the sound for the output, or nothing at the end (Ended is then reported,
// once). Called with mutex_ held.
GstBuffer* Pipeline::pieceLocked()
{
    for (int pass = 0; pass < 3; ++pass) {
        qint64 end = framesOf(lengthNs_);
        if (const std::optional<qint64> total = decoded_ ? decoded_->Total() : std::optional<qint64>(0))
            end = std::min(end, *total);
        if (frame_ >= end) {
            if (goOn_) {
                goOn_ = false;
                frame_ = 0;
                continue;
            }
            if (!atEnd_) {
                atEnd_ = true;
                postEnded();
            }
            return nullptr;
        }
        const qint64 want = std::min(kPieceFrames, end - frame_);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, std::size_t(want * kFrameBytes), nullptr);
        GstMapInfo map;
        qint64 got = 0;
        if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
            got = decoded_->Read(frame_, want, reinterpret_cast<char*>(map.data));
            gst_buffer_unmap(buffer, &map);
        }
        if (got == 0) {
            // The decoding ended short of the measured length: that is the end.
            gst_buffer_unref(buffer);
            lengthNs_ = nsOf(frame_);
            continue;
        }
        gst_buffer_set_size(buffer, gssize(got * kFrameBytes));
        GST_BUFFER_PTS(buffer) = GstClockTime(pts_);
        GST_BUFFER_DURATION(buffer) = GstClockTime(nsOf(got));
        handed_.push_back({pts_, frame_, got});
        if (handed_.size() > kHandedKept)
            handed_.pop_front();
        pts_ += nsOf(got);
        frame_ += got;
        return buffer;
    }
    return nullptr;
}

} // namespace sound
