#include "sound/gstreamer/Output.h"

#include "sound/gstreamer/Elements.h"
#include "sound/Log.h"
#include "sound/PcmFormat.h"

#include <gst/gst.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace sound {

namespace {

// The audio sink's piece (`latency-time`, µs); its buffer stays at the default 200 ms, so the
// loop holds under load. 2 ms brought PipeWire's press-to-heard median from about 15–32 ms
// (10 ms, the default) to 9–21 ms; PulseAudio's stays within its goal either way.
constexpr gint64 kSinkPieceUs = 2000;
// Of no generation until it is open: the error of a sink that finds no server is expected.
constexpr unsigned kNoGeneration = ~0u;

} // namespace

struct Output::Stream {
    GstElement* bin = nullptr;
    GstElement* source = nullptr;
    bool heard = false;
    QByteArray sink;
    std::atomic<unsigned> generation{kNoGeneration};
    Failed failed;
    std::mutex mutex;   // the output's lock (Output.h)
    Feeder* feeder = nullptr;
    qint64 silencePts = 0;
};

namespace {

using Stream = Output::Stream;

// A piece of the feeder's sound, or of silence while nobody feeds the output; nothing at the
// end of the sound.
GstBuffer* nextPiece(Stream& stream)
{
    const auto bytes = std::size_t(kPieceFrames * kFrameBytes);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    Feeder::Piece piece{kPieceFrames, stream.silencePts};
    if (stream.feeder) {
        GstMapInfo map;
        piece = {};
        if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
            piece = stream.feeder->Fill(reinterpret_cast<char*>(map.data), kPieceFrames);
            gst_buffer_unmap(buffer, &map);
        }
        if (piece.frames == 0) {
            gst_buffer_unref(buffer);
            return nullptr;
        }
        gst_buffer_set_size(buffer, gssize(piece.frames * kFrameBytes));
    } else {
        gst_buffer_memset(buffer, 0, 0, bytes);
        stream.silencePts += nsOf(kPieceFrames);
    }
    GST_BUFFER_PTS(buffer) = GstClockTime(piece.ns);
    GST_BUFFER_DURATION(buffer) = GstClockTime(nsOf(piece.frames));
    return buffer;
}

// Hands a piece to the source; the caller holds the output's lock, so that no piece of a feeder
// that has just been changed slips in after the flush that follows the change.
void hand(Stream& stream, GstBuffer* buffer)
{
    if (!buffer)
        return;
    GstFlowReturn flow = GST_FLOW_OK;
    g_signal_emit_by_name(stream.source, "push-buffer", buffer, &flow);
    gst_buffer_unref(buffer);
}

void needData(GstElement*, guint, gpointer data)
{
    auto* stream = static_cast<Stream*>(data);
    std::lock_guard lock(stream->mutex);
    hand(*stream, nextPiece(*stream));
}

gboolean seekData(GstElement*, guint64 ns, gpointer data)
{
    auto* stream = static_cast<Stream*>(data);
    std::lock_guard lock(stream->mutex);
    if (stream->feeder)
        stream->feeder->MoveTo(ns);
    else
        stream->silencePts = qint64(ns);
    return TRUE;
}

// Runs in whichever thread posts the message. Nobody reads the bus otherwise: nothing may pile
// up in it.
GstBusSyncReply busMessage(GstBus*, GstMessage* message, gpointer data)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        auto* stream = static_cast<Stream*>(data);
        stream->failed(stream->generation);
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

bool settled(const Stream& stream, GstClockTime wait)
{
    GstState state = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn result = gst_element_get_state(stream.bin, &state, nullptr, wait);
    return (result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL) && state >= GST_STATE_PAUSED;
}

void takeDown(std::unique_ptr<Stream> stream)
{
    // Synchronous: the streaming thread is gone when it returns.
    gst_element_set_state(stream->bin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(stream->bin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(stream->bin);
}

void destroy(std::unique_ptr<Stream> stream)
{
    if (gst_element_get_state(stream->bin, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) {
        std::thread([stream = std::move(stream)]() mutable { takeDown(std::move(stream)); }).detach();
        return;
    }
    takeDown(std::move(stream));
}

const char* nameOf(const QByteArray& sink)
{
    return sink.isEmpty() ? "the silent sink" : sink.constData();
}

} // namespace

Output::Output(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

Output::~Output()
{
    SetFeeder(nullptr);
    qCDebug(lcSound, "output removed (generation %u, on %s)", unsigned(stream_->generation), nameOf(stream_->sink));
    destroy(std::move(stream_));
}

std::unique_ptr<Output> Output::Make(const QByteArray& sinkFactory, unsigned generation, Failed failed)
{
    auto stream = std::make_unique<Stream>();
    stream->failed = std::move(failed);
    stream->bin = gst_pipeline_new(nullptr);
    if (!stream->bin)
        return nullptr;
    gst_object_ref_sink(stream->bin);
    GstElement* source = gst_element_factory_make(kSoundSource, nullptr);
    GstElement* sink = sinkFactory.isEmpty() ? gst_element_factory_make(kSilentSink, nullptr)
                                             : gst_element_factory_make(sinkFactory.constData(), nullptr);
    if (!source || !sink) {
        if (source)
            gst_object_unref(gst_object_ref_sink(source));
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        gst_object_unref(stream->bin);
        return nullptr;
    }
    stream->source = source;
    stream->heard = !sinkFactory.isEmpty();
    stream->sink = sinkFactory;
    GstCaps* caps = gst_caps_from_string(kPcmCaps);
    // Seekable: a flushing seek moves the place, and the feeder hears of it (seek-data).
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "stream-type", 1, "max-bytes",
                 guint64(2 * kPieceFrames * kFrameBytes), nullptr);
    gst_caps_unref(caps);
    g_signal_connect(source, "need-data", G_CALLBACK(needData), stream.get());
    g_signal_connect(source, "seek-data", G_CALLBACK(seekData), stream.get());
    // A real sink plays as the data comes: no clock decides when a stream that waited starts.
    // The silent one keeps time, so that a play lasts as long as the sound.
    g_object_set(sink, "sync", stream->heard ? FALSE : TRUE, nullptr);
    // Small pieces: on PipeWire the stream's pieces set the graph's cycle, which a cue waits for.
    if (stream->heard)
        g_object_set(sink, "latency-time", kSinkPieceUs, nullptr);
    gst_bin_add_many(GST_BIN(stream->bin), source, sink, nullptr);
    GstBus* bus = gst_element_get_bus(stream->bin);
    gst_bus_set_sync_handler(bus, &busMessage, stream.get(), nullptr);
    gst_object_unref(bus);
    if (!gst_element_link(source, sink) || gst_element_set_state(stream->bin, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        const bool heard = stream->heard;
        Failed again = stream->failed;
        destroy(std::move(stream));
        if (!heard)
            return nullptr;
        // No server answers (yet): silent until it does.
        qCDebug(lcSound, "no server answers %s: this output falls back to silence", nameOf(sinkFactory));
        return Make({}, generation, std::move(again));
    }
    stream->generation = generation;
    qCDebug(lcSound, "output made (generation %u, on %s)", generation, nameOf(sinkFactory));
    return std::unique_ptr<Output>(new Output(std::move(stream)));
}

bool Output::Heard() const
{
    return stream_->heard;
}

unsigned Output::Generation() const
{
    return stream_->generation;
}

const QByteArray& Output::Sink() const
{
    return stream_->sink;
}

void Output::SetFeeder(Feeder* feeder)
{
    std::lock_guard lock(stream_->mutex);
    stream_->feeder = feeder;
}

void Output::HandOver(const std::function<bool()>& now)
{
    std::lock_guard lock(stream_->mutex);
    if (now())
        hand(*stream_, nextPiece(*stream_));
}

bool Output::Rest(qint64 ns)
{
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(stream_->bin, &state, &pending, 0);
    if (state <= GST_STATE_READY && pending == GST_STATE_VOID_PENDING) {
        // The source keeps the place until it starts.
        gst_element_send_event(stream_->source, gst_event_new_seek(1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET,
                                                                   ns, GST_SEEK_TYPE_NONE, -1));
        return gst_element_set_state(stream_->bin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    }
    // The flush waits for the streaming thread, which may wait for the server.
    if (!settled(*stream_, kSettleWaitNs))
        return false;
    gst_element_set_state(stream_->bin, GST_STATE_PAUSED);
    gst_element_seek(stream_->bin, 1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_NONE, -1);
    return true;
}

bool Output::Settled(quint64 waitNs) const
{
    return settled(*stream_, GstClockTime(waitNs));
}

bool Output::Play()
{
    return gst_element_set_state(stream_->bin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void Output::Ready()
{
    gst_element_set_state(stream_->bin, GST_STATE_READY);
}

std::optional<qint64> Output::PlayingAt() const
{
    gint64 ns = -1;
    if (gst_element_query_position(stream_->bin, GST_FORMAT_TIME, &ns) && ns >= 0)
        return ns;
    return std::nullopt;
}

} // namespace sound
