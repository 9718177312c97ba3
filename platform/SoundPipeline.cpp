#include "platform/SoundPipeline.h"

#include "platform/Exception.h"
#include "platform/SoundEngine.h"

#include <QFile>
#include <vector>

namespace platform {

namespace {

[[noreturn]] void failUnknown()
{
    throw MediaError(QStringLiteral("原因不明のエラー"));
}

// With a real output each player gets its own autoaudiosink. Without one, a sink that is
// silent but on the clock, so that a play takes its real time and ends.
GstElement* makeAudioSink(bool realOutput)
{
    if (realOutput)
        return gst_element_factory_make(kAutoSink, nullptr);
    GstElement* sink = gst_element_factory_make(kSilentSink, nullptr);
    if (sink)
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

} // namespace

SoundPipeline::SoundPipeline(const QString& path, bool id3Tagged) : path_(path), id3Tagged_(id3Tagged)
{
    if (SoundEngineStarted()) {
        start();
        return;
    }
    waiting_ = true;
    connect(&SoundEngineNotices(), &SoundEngineNotice::Ready, this, [this] { ensureBuilt(); },
            Qt::SingleShotConnection);
}

bool SoundPipeline::ensureBuilt()
{
    if (waiting_) {
        waiting_ = false;
        try {
            start();
        } catch (const MediaError&) {
            emit Failed();
        }
    }
    return pipeline_ != nullptr;
}

void SoundPipeline::start()
{
    const SoundEngine& engine = WaitSoundEngine();
    if (!engine.ready)
        failUnknown();
    pipeline_ = gst_pipeline_new(nullptr);
    if (!pipeline_)
        failUnknown();
    gst_object_ref_sink(pipeline_);
    try {
        build(engine.realOutput);
    } catch (...) {
        release();
        throw;
    }

    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, &SoundPipeline::busMessage, this, nullptr);
    gst_object_unref(bus);

    // Loads and prerolls in the background; Open must not wait for that.
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        release();
        failUnknown();
    }
}

// The file's source, an ID3v2 tag taken off where there is one (the parser could take the
// bytes of a cover picture for frames), the decoding chain and the sink, linked in that order.
void SoundPipeline::build(bool realOutput)
{
    std::vector<GstElement*> chain;
    auto add = [&](GstElement* element) {
        if (!element)
            failUnknown();
        gst_bin_add(GST_BIN(pipeline_), element);   // the pipeline owns it from here
        chain.push_back(element);
    };
    GstElement* source = gst_element_factory_make(kFileSource, nullptr);
    add(source);
    g_object_set(source, "location", QFile::encodeName(path_).constData(), nullptr);
    if (id3Tagged_)
        add(gst_element_factory_make(kTagReader, nullptr));
    for (const char* name : kDecodeChain)
        add(gst_element_factory_make(name, nullptr));
    add(makeAudioSink(realOutput));
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (!gst_element_link(chain[i - 1], chain[i]))
            failUnknown();
}

SoundPipeline::~SoundPipeline()
{
    release();
}

void SoundPipeline::release()
{
    if (!pipeline_)
        return;
    // Synchronous: the streaming threads are gone when it returns, so the handler runs no more.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
}

bool SoundPipeline::Play()
{
    return ensureBuilt() && gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

// A pipeline still waiting for the engine stands at the start, paused; so does one that failed
// to build, which plays no more.
void SoundPipeline::Pause()
{
    if (pipeline_)
        gst_element_set_state(pipeline_, GST_STATE_PAUSED);
}

void SoundPipeline::Rewind()
{
    if (!pipeline_)
        return;
    // A seek refused before the first preroll needs nothing more: nothing has played then and
    // the pipeline is at the start. One refused later is retried when it can be.
    const bool done = gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
    rewindPending_ = !done && prerolled_;
    // The flush has passed the sinks when the seek returns: an end reported until now, even one
    // that raced with the seek, is older than the rewind.
    ++rewinds_;
}

std::optional<qint64> SoundPipeline::Position() const
{
    gint64 ns = 0;
    if (!pipeline_ || !gst_element_query_position(pipeline_, GST_FORMAT_TIME, &ns) || ns < 0)
        return std::nullopt;
    return ns / GST_MSECOND;
}

void SoundPipeline::prerolled()
{
    prerolled_ = true;
    if (rewindPending_)
        Rewind();
}

// Runs in whichever thread posts the message, often a streaming thread holding pipeline locks:
// it only queues a call into the UI thread. Queued calls to a pipeline that is gone are dropped
// by Qt, and none is queued after release() has stopped the threads.
GstBusSyncReply SoundPipeline::busMessage(GstBus*, GstMessage* message, gpointer self)
{
    auto* owner = static_cast<SoundPipeline*>(self);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: {
        const unsigned rewinds = owner->rewinds_;
        QMetaObject::invokeMethod(owner, [owner, rewinds] {
            if (rewinds == owner->rewinds_)
                emit owner->Ended();
        }, Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_ERROR:
        QMetaObject::invokeMethod(owner, &SoundPipeline::Failed, Qt::QueuedConnection);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(owner->pipeline_))
            QMetaObject::invokeMethod(owner, &SoundPipeline::prerolled, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return GST_BUS_DROP;   // nobody reads the bus otherwise
}

} // namespace platform
