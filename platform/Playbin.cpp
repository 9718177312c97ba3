#include "platform/Playbin.h"

#include "platform/Exception.h"

#include <QUrl>

namespace platform {

namespace {

[[noreturn]] void failUnknown()
{
    throw MediaError(QStringLiteral("原因不明のエラー"));
}

void initGStreamer()
{
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    if (!ready)
        failUnknown();
}

// Whether autoaudiosink finds a real output here. Without one (no sound card, no sound server)
// it falls back to a fake sink, or fails where it has none; we then use our own fake sink and
// spare every player the search. Decided once: tries PulseAudio, JACK and OSS take ~15 ms.
bool hasAudioOutput()
{
    static const bool found = [] {
        GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
        if (!sink)
            return false;
        gst_object_ref_sink(sink);
        bool real = false;
        if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            GstChildProxy* proxy = GST_CHILD_PROXY(sink);
            for (guint i = 0, n = gst_child_proxy_get_children_count(proxy); i < n; ++i) {
                GObject* child = gst_child_proxy_get_child_by_index(proxy, i);
                if (!child)
                    continue;
                if (GST_IS_ELEMENT(child)) {
                    GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(child));
                    real = real || (factory && qstrcmp(GST_OBJECT_NAME(factory), "fakesink") != 0);
                }
                g_object_unref(child);
            }
        }
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
        return real;
    }();
    return found;
}

GstElement* makeAudioSink()
{
    if (hasAudioOutput())
        return gst_element_factory_make("autoaudiosink", nullptr);
    // Silent but on the clock, so that a play takes its real time and ends.
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink)
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

} // namespace

Playbin::Playbin(const QString& path)
{
    initGStreamer();
    pipeline_ = gst_element_factory_make("playbin", nullptr);
    if (!pipeline_)
        failUnknown();
    gst_object_ref_sink(pipeline_);

    GstElement* audio = makeAudioSink();
    GstElement* video = gst_element_factory_make("fakesink", nullptr);   // cover art goes nowhere
    if (!audio || !video) {
        if (audio)
            gst_object_unref(gst_object_ref_sink(audio));
        if (video)
            gst_object_unref(gst_object_ref_sink(video));
        release();
        failUnknown();
    }
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    g_object_set(pipeline_, "uri", uri.constData(), "audio-sink", audio, "video-sink", video, nullptr);

    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, &Playbin::busMessage, this, nullptr);
    gst_object_unref(bus);

    // Loads and prerolls in the background; Open must not wait for that.
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        release();
        failUnknown();
    }
}

Playbin::~Playbin()
{
    release();
}

void Playbin::release()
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

bool Playbin::Play()
{
    return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void Playbin::Pause()
{
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
}

void Playbin::Rewind()
{
    // Refused while the sinks are not linked yet, that is before the first preroll; nothing has
    // played then and the pipeline is at the start. Refused later, it is retried when it can be.
    const bool done = gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
    rewindPending_ = !done && prerolled_;
    // The flush has passed the sinks when the seek returns: an end reported until now, even one
    // that raced with the seek, is older than the rewind.
    ++rewinds_;
}

std::optional<qint64> Playbin::Position() const
{
    gint64 ns = 0;
    if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &ns) || ns < 0)
        return std::nullopt;
    return ns / GST_MSECOND;
}

void Playbin::prerolled()
{
    prerolled_ = true;
    if (rewindPending_)
        Rewind();
}

// Runs in whichever thread posts the message, often a streaming thread holding pipeline locks:
// it only queues a call into the UI thread. Queued calls to a Playbin that is gone are dropped
// by Qt, and none is queued after release() has stopped the threads.
GstBusSyncReply Playbin::busMessage(GstBus*, GstMessage* message, gpointer self)
{
    auto* playbin = static_cast<Playbin*>(self);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: {
        const unsigned rewinds = playbin->rewinds_;
        QMetaObject::invokeMethod(playbin, [playbin, rewinds] {
            if (rewinds == playbin->rewinds_)
                emit playbin->Ended();
        }, Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_ERROR:
        QMetaObject::invokeMethod(playbin, &Playbin::Failed, Qt::QueuedConnection);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(playbin->pipeline_))
            QMetaObject::invokeMethod(playbin, &Playbin::prerolled, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return GST_BUS_DROP;   // nobody reads the bus otherwise
}

} // namespace platform
