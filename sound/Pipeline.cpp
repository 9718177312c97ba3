#include "sound/Pipeline.h"

#include "platform/Exception.h"
#include "platform/Handler.h"
#include "sound/Engine.h"

#include <QFile>
#include <gst/gst.h>

#include <vector>

namespace sound {

namespace {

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

GstElement* makeSink(const Engine& engine)
{
    if (!engine.sink.isEmpty())
        return gst_element_factory_make(engine.sink.constData(), nullptr);
    // Silent, but on the clock, so that a play takes its real time and ends.
    GstElement* sink = gst_element_factory_make(kSilentSink, nullptr);
    if (sink)
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

// The file's source, an ID3v2 tag taken off where there is one (the parser could take the bytes
// of a cover picture for frames), the decoding chain and the sink, linked in that order.
bool addChain(GstElement* bin, const QByteArray& path, bool id3Tagged, const Engine& engine)
{
    std::vector<GstElement*> chain;
    auto add = [&](GstElement* element) {
        if (!element)
            return false;
        gst_bin_add(GST_BIN(bin), element);   // the pipeline owns it from here
        chain.push_back(element);
        return true;
    };
    GstElement* source = gst_element_factory_make(kFileSource, nullptr);
    if (!add(source))
        return false;
    g_object_set(source, "location", path.constData(), nullptr);
    if (id3Tagged && !add(gst_element_factory_make(kTagReader, nullptr)))
        return false;
    for (const char* name : kDecodeChain)
        if (!add(gst_element_factory_make(name, nullptr)))
            return false;
    if (!add(makeSink(engine)))
        return false;
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (!gst_element_link(chain[i - 1], chain[i]))
            return false;
    return true;
}

// Runs in whichever thread posts the message, often a streaming thread holding pipeline locks.
GstBusSyncReply busMessage(GstBus*, GstMessage* message, gpointer data)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_SEGMENT_DONE:
    case GST_MESSAGE_EOS:
        postFromStream(static_cast<Pipeline*>(data), true);
        break;
    case GST_MESSAGE_ERROR:
        postFromStream(static_cast<Pipeline*>(data), false);
        break;
    default:
        break;
    }
    // Nobody reads the bus otherwise: nothing may pile up in it. A handler that drops a message
    // frees it; each one kept would hold its source, and so the pipeline with its bus, for ever.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// The segment ends exactly at the measured end. Left open, it would end where the parser last
// stood, the encoder's padding included, and the next segment would follow that much later.
bool seek(GstElement* bin, GstSeekFlags flags, qint64 fromNs, qint64 lengthNs)
{
    return gst_element_seek(bin, 1.0, GST_FORMAT_TIME, GstSeekFlags(flags | GST_SEEK_FLAG_SEGMENT),
                            GST_SEEK_TYPE_SET, fromNs, GST_SEEK_TYPE_SET, lengthNs);
}

} // namespace

// Only queues a call into the UI thread. Queued calls to a pipeline that is gone are dropped by
// Qt, and none is queued after release() has stopped the threads.
void postFromStream(Pipeline* pipeline, bool ended)
{
    const unsigned run = pipeline->runs_;
    QMetaObject::invokeMethod(pipeline, [pipeline, run, ended] {
        if (run != pipeline->runs_)
            return;
        if (ended)
            emit pipeline->Ended();
        else
            emit pipeline->Failed();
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
    bin_ = gst_pipeline_new(nullptr);
    if (!bin_)
        failWith({});
    gst_object_ref_sink(bin_);
    GstBus* bus = gst_element_get_bus(bin_);
    gst_bus_set_sync_handler(bus, &busMessage, this, nullptr);
    gst_object_unref(bus);
    if (!addChain(bin_, QFile::encodeName(path_), id3Tagged_, engine)
        || gst_element_set_state(bin_, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        release();
        failWith({});
    }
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
    return bin_ != nullptr;
}

void Pipeline::release()
{
    if (!bin_)
        return;
    // Synchronous: the streaming threads are gone when it returns, so the handler runs no more.
    gst_element_set_state(bin_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(bin_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(bin_);
    bin_ = nullptr;
}

bool Pipeline::Start(qint64 fromMs)
{
    if (!ensureBuilt())
        return false;
    Halt();
    // Loading begins in PAUSED; the seek that follows at once makes it a segment, which ends
    // with a message instead of a final end of stream. The play then goes straight on.
    const bool started = gst_element_set_state(bin_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE
                         && seek(bin_, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), fromMs * GST_MSECOND, lengthNs_)
                         && gst_element_set_state(bin_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    ++runs_;
    if (!started)
        Halt();
    return started;
}

void Pipeline::Halt()
{
    if (!bin_)
        return;
    gst_element_set_state(bin_, GST_STATE_READY);
    ++runs_;
}

bool Pipeline::Continue()
{
    // Without a flush, the sink plays what it holds and the start follows right after it.
    const bool done = bin_ && seek(bin_, GST_SEEK_FLAG_NONE, 0, lengthNs_);
    ++runs_;
    return done;
}

std::optional<qint64> Pipeline::Position() const
{
    gint64 ns = 0;
    if (!bin_ || !gst_element_query_position(bin_, GST_FORMAT_TIME, &ns) || ns < 0)
        return std::nullopt;
    return ns / GST_MSECOND;
}

} // namespace sound
