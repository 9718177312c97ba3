#include "sound/Decoded.h"

#include "sound/PcmFormat.h"
#include "sound/Elements.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace sound {

struct DecodedBus {
    // Runs in the decoding's thread.
    static GstBusSyncReply message(GstBus*, GstMessage* message, gpointer data);
};

Decoded::Decoded(const QByteArray& path, bool id3Tagged, qint64 expectedFrames, QObject* context,
                 std::function<void(bool failed)> over)
    : context_(context), over_(std::move(over))
{
    bytes_.reserve(std::size_t((expectedFrames + kRate / 10) * kFrameBytes));
    bin_ = gst_pipeline_new(nullptr);
    if (!bin_)
        return;
    gst_object_ref_sink(bin_);
    std::vector<GstElement*> chain;
    bool made = true;
    auto add = [&](const char* factory) {
        GstElement* element = made ? gst_element_factory_make(factory, nullptr) : nullptr;
        if (!element) {
            made = false;
            return element;
        }
        gst_bin_add(GST_BIN(bin_), element);   // the pipeline owns it from here
        chain.push_back(element);
        return element;
    };
    GstElement* source = add(kFileSource);
    if (source)
        g_object_set(source, "location", path.constData(), nullptr);
    // The tag is taken off: the parser could take the bytes of a cover picture for frames.
    if (id3Tagged)
        add(kTagReader);
    for (const char* name : kDecodeChain)
        add(name);
    if (GstElement* format = add("capsfilter")) {
        GstCaps* caps = gst_caps_from_string(kPcmCaps);
        g_object_set(format, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
    if (GstElement* sink = add(kSilentSink)) {
        g_object_set(sink, "sync", FALSE, "signal-handoffs", TRUE, nullptr);
        g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
                             auto* self = static_cast<Decoded*>(data);
                             GstMapInfo map;
                             if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
                                 return;
                             {
                                 std::lock_guard lock(self->mutex_);
                                 const char* bytes = reinterpret_cast<const char*>(map.data);
                                 self->bytes_.insert(self->bytes_.end(), bytes, bytes + map.size - map.size % kFrameBytes);
                             }
                             gst_buffer_unmap(buffer, &map);
                             self->more_.notify_all();
                         }),
                         this);
    }
    for (std::size_t i = 1; made && i < chain.size(); ++i)
        made = gst_element_link(chain[i - 1], chain[i]);
    GstBus* bus = gst_element_get_bus(bin_);
    gst_bus_set_sync_handler(bus, &DecodedBus::message, this, nullptr);
    gst_object_unref(bus);
    if (!made || gst_element_set_state(bin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        Stop();
}

GstBusSyncReply DecodedBus::message(GstBus*, GstMessage* message, gpointer data)
{
    auto* self = static_cast<Decoded*>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
        bool failed = false;
        {
            std::lock_guard lock(self->mutex_);
            self->done_ = true;
            failed = type == GST_MESSAGE_ERROR && self->bytes_.empty();
        }
        self->more_.notify_all();
        QMetaObject::invokeMethod(self->context_, [over = self->over_, failed] { over(failed); }, Qt::QueuedConnection);
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

qint64 Decoded::Read(qint64 from, qint64 count, char* to)
{
    std::unique_lock lock(mutex_);
    const auto have = [&] { return qint64(bytes_.size()) / kFrameBytes; };
    while (from >= have() && !done_ && !abandoned_ && bin_)
        more_.wait_for(lock, std::chrono::milliseconds(50));
    const qint64 n = std::clamp<qint64>(have() - from, 0, count);
    if (n > 0)
        std::memcpy(to, bytes_.data() + from * kFrameBytes, std::size_t(n * kFrameBytes));
    return n;
}

std::optional<qint64> Decoded::Total()
{
    std::lock_guard lock(mutex_);
    if (!done_ && bin_)
        return std::nullopt;
    return qint64(bytes_.size()) / kFrameBytes;
}

void Decoded::Abandon()
{
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    more_.notify_all();
}

void Decoded::Stop()
{
    if (!bin_)
        return;
    // Synchronous: the decoding's thread is gone when it returns.
    gst_element_set_state(bin_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(bin_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    GstElement* bin = bin_;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        bin_ = nullptr;
    }
    more_.notify_all();
    gst_object_unref(bin);
}

} // namespace sound
