#include "sound/Output.h"

#include "sound/Elements.h"
#include "sound/Outputs.h"
#include "sound/PcmFormat.h"
#include "sound/Pipeline.h"

#include <thread>

namespace sound {

namespace {

GstBuffer* silence(Output& output)
{
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, std::size_t(kPieceFrames * kFrameBytes), nullptr);
    gst_buffer_memset(buffer, 0, 0, std::size_t(kPieceFrames * kFrameBytes));
    GST_BUFFER_PTS(buffer) = GstClockTime(output.silencePts);
    GST_BUFFER_DURATION(buffer) = GstClockTime(nsOf(kPieceFrames));
    output.silencePts += nsOf(kPieceFrames);
    return buffer;
}

} // namespace

// Hands a piece to the output's source; the caller holds the output's mutex, so that no piece
// of a feeder that has just been changed slips in after the flush that follows the change.
void hand(Output& output, GstBuffer* buffer)
{
    if (!buffer)
        return;
    GstFlowReturn flow = GST_FLOW_OK;
    g_signal_emit_by_name(output.source, "push-buffer", buffer, &flow);
    gst_buffer_unref(buffer);
}

// Runs in whichever thread posts the message. An output that fails (its server or its sink went
// away) has every output made again; one of an older generation is already gone.
GstBusSyncReply outputMessage(GstBus*, GstMessage* message, gpointer data)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        const unsigned generation = static_cast<Output*>(data)->generation;
        QMetaObject::invokeMethod(&outputs().context, [generation] { outputFailed(generation); }, Qt::QueuedConnection);
    }
    // Nobody reads the bus otherwise: nothing may pile up in it.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Whether the output stands in PAUSED or PLAYING, its stream made, waiting at most `wait` for a
// change of state under way to end.
bool settled(Output& output, GstClockTime wait)
{
    GstState state = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn result = gst_element_get_state(output.bin, &state, nullptr, wait);
    return (result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL) && state >= GST_STATE_PAUSED;
}

void takeDown(std::unique_ptr<Output> output)
{
    // Synchronous: the streaming thread is gone when it returns.
    gst_element_set_state(output->bin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(output->bin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(output->bin);
}

void destroy(std::unique_ptr<Output> output)
{
    if (!output)
        return;
    // A stream still being made holds the sink until the server answers, which a server without
    // its session manager never does (libpulse gives up after half a minute): such an output is
    // taken down in a thread of its own, so the window never waits for it.
    if (gst_element_get_state(output->bin, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) {
        std::thread([output = std::move(output)]() mutable { takeDown(std::move(output)); }).detach();
        return;
    }
    takeDown(std::move(output));
}

void needData(GstElement*, guint, gpointer data)
{
    auto* output = static_cast<Output*>(data);
    std::lock_guard lock(output->mutex);
    hand(*output, output->feeder ? output->feeder->NextPiece() : silence(*output));
}

gboolean seekData(GstElement*, guint64 ns, gpointer data)
{
    auto* output = static_cast<Output*>(data);
    std::lock_guard lock(output->mutex);
    if (output->feeder)
        output->feeder->MoveTo(ns);
    else
        output->silencePts = qint64(ns);
    return TRUE;
}

std::unique_ptr<Output> makeOutput(const QByteArray& sinkFactory)
{
    auto output = std::make_unique<Output>();
    // Of no generation until it is open: the error of a sink that finds no server is expected.
    output->generation = ~0u;
    output->bin = gst_pipeline_new(nullptr);
    if (!output->bin)
        return nullptr;
    gst_object_ref_sink(output->bin);
    GstElement* source = gst_element_factory_make(kSoundSource, nullptr);
    GstElement* sink = sinkFactory.isEmpty() ? gst_element_factory_make(kSilentSink, nullptr)
                                             : gst_element_factory_make(sinkFactory.constData(), nullptr);
    if (!source || !sink) {
        if (source)
            gst_object_unref(gst_object_ref_sink(source));
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        gst_object_unref(output->bin);
        return nullptr;
    }
    output->source = source;
    output->heard = !sinkFactory.isEmpty();
    GstCaps* caps = gst_caps_from_string(kPcmCaps);
    // Seekable: a flushing seek moves the place, and the feeder hears of it (seek-data).
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "stream-type", 1, "max-bytes",
                 guint64(2 * kPieceFrames * kFrameBytes), nullptr);
    gst_caps_unref(caps);
    g_signal_connect(source, "need-data", G_CALLBACK(needData), output.get());
    g_signal_connect(source, "seek-data", G_CALLBACK(seekData), output.get());
    // A real sink plays as the data comes: no clock decides when a stream that waited starts.
    // The silent one keeps time, so that a play lasts as long as the sound.
    g_object_set(sink, "sync", output->heard ? FALSE : TRUE, nullptr);
    // Small pieces: on PipeWire the stream's pieces set the graph's cycle, which a cue waits for.
    if (output->heard)
        g_object_set(sink, "latency-time", kSinkPieceUs, nullptr);
    gst_bin_add_many(GST_BIN(output->bin), source, sink, nullptr);
    GstBus* bus = gst_element_get_bus(output->bin);
    gst_bus_set_sync_handler(bus, &outputMessage, output.get(), nullptr);
    gst_object_unref(bus);
    if (!gst_element_link(source, sink) || gst_element_set_state(output->bin, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        const bool heard = output->heard;
        destroy(std::move(output));
        // No server answers (yet): silent until it does.
        return heard ? makeOutput({}) : nullptr;
    }
    output->generation = outputs().generation;
    return output;
}

// At rest: corked (PAUSED), the data flushed and the place set; the stream stays open. A new
// output (READY) is given its place before it streams, and nothing waits for its stream. One
// that has not settled within kSettleWait is left as it is: false.
bool rest(Output& output, qint64 ns)
{
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(output.bin, &state, &pending, 0);
    if (state <= GST_STATE_READY && pending == GST_STATE_VOID_PENDING) {
        // The source keeps the place until it starts.
        gst_element_send_event(output.source, gst_event_new_seek(1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET,
                                                                 ns, GST_SEEK_TYPE_NONE, -1));
        return gst_element_set_state(output.bin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    }
    // The flush waits for the streaming thread, which may wait for the server.
    if (!settled(output, kSettleWait))
        return false;
    gst_element_set_state(output.bin, GST_STATE_PAUSED);
    gst_element_seek(output.bin, 1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_NONE, -1);
    return true;
}

} // namespace sound
