// The sound module: GStreamer pipelines behind the plain table of platform/SoundModule.h.

#include "platform/SoundModule.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The elements of a pipeline, all loaded at start: the file's source, the tag reader for a file
// that begins with an ID3v2 tag, the decoding chain in order, and the sink. The sink is the
// system's automatic one where an audio output was found, otherwise a silent one.
constexpr const char* kFileSource = "filesrc";
constexpr const char* kTagReader = "id3demux";
constexpr const char* kDecodeChain[] = {"mpegaudioparse", "mpg123audiodec", "audioconvert", "audioresample"};
constexpr const char* kAutoSink = "autoaudiosink";
constexpr const char* kSilentSink = "fakesink";

bool loadElement(const char* name)
{
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory));
    gst_object_unref(factory);
    if (!loaded)
        return false;
    gst_object_unref(loaded);
    return true;
}

// Whether autoaudiosink finds a real output here. Without one (no sound card, no sound server)
// it puts a fake sink inside, or fails where it has none.
bool hasAudioOutput()
{
    GstElement* sink = gst_element_factory_make(kAutoSink, nullptr);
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
                real = real || (factory && std::strcmp(GST_OBJECT_NAME(factory), kSilentSink) != 0);
            }
            g_object_unref(child);
        }
    }
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return real;
}

int startEngine(int lookForOutput, int* realOutput)
{
    *realOutput = 0;
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return 0;
    // Every plugin a pipeline needs is opened here, so that none is opened in the UI thread.
    const char* const ends[] = {kFileSource, kTagReader, kSilentSink};
    if (!std::all_of(std::begin(ends), std::end(ends), loadElement)
        || !std::all_of(std::begin(kDecodeChain), std::end(kDecodeChain), loadElement))
        return 0;
    *realOutput = lookForOutput && hasAudioOutput();
    return 1;
}

struct Pipeline {
    GstElement* bin = nullptr;
    BingoSoundEvents events{};
};

// With a real output each pipeline gets its own autoaudiosink. Without one, a sink that is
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

// The file's source, an ID3v2 tag taken off where there is one (the parser could take the bytes
// of a cover picture for frames), the decoding chain and the sink, linked in that order.
bool build(GstElement* bin, const char* path, bool id3Tagged, bool realOutput)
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
    g_object_set(source, "location", path, nullptr);
    if (id3Tagged && !add(gst_element_factory_make(kTagReader, nullptr)))
        return false;
    for (const char* name : kDecodeChain)
        if (!add(gst_element_factory_make(name, nullptr)))
            return false;
    if (!add(makeAudioSink(realOutput)))
        return false;
    for (std::size_t i = 1; i < chain.size(); ++i)
        if (!gst_element_link(chain[i - 1], chain[i]))
            return false;
    return true;
}

// Runs in whichever thread posts the message, often a streaming thread holding pipeline locks.
GstBusSyncReply busMessage(GstBus*, GstMessage* message, gpointer data)
{
    auto* pipeline = static_cast<Pipeline*>(data);
    const BingoSoundEvents& events = pipeline->events;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        events.ended(events.owner);
        break;
    case GST_MESSAGE_ERROR:
        events.failed(events.owner);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline->bin))
            events.prerolled(events.owner);
        break;
    default:
        break;
    }
    // Nobody reads the bus otherwise. A handler that drops a message owns it: each one holds its
    // source, so a message kept would keep the pipeline, its elements and its bus's sockets.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void closePipeline(void* handle)
{
    auto* pipeline = static_cast<Pipeline*>(handle);
    if (!pipeline)
        return;
    // Synchronous: the streaming threads are gone when it returns, so the handler runs no more.
    gst_element_set_state(pipeline->bin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline->bin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline->bin);
    delete pipeline;
}

void* openPipeline(const char* path, int id3Tagged, int realOutput, const BingoSoundEvents* events)
{
    GstElement* bin = gst_pipeline_new(nullptr);
    if (!bin)
        return nullptr;
    gst_object_ref_sink(bin);
    auto* pipeline = new Pipeline{bin, *events};
    if (!build(bin, path, id3Tagged, realOutput)) {
        closePipeline(pipeline);
        return nullptr;
    }
    GstBus* bus = gst_element_get_bus(bin);
    gst_bus_set_sync_handler(bus, &busMessage, pipeline, nullptr);
    gst_object_unref(bus);
    // Loads and prerolls in the background; opening must not wait for that.
    if (gst_element_set_state(bin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        closePipeline(pipeline);
        return nullptr;
    }
    return pipeline;
}

GstElement* binOf(void* handle)
{
    return static_cast<Pipeline*>(handle)->bin;
}

int playPipeline(void* handle)
{
    return gst_element_set_state(binOf(handle), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void pausePipeline(void* handle)
{
    gst_element_set_state(binOf(handle), GST_STATE_PAUSED);
}

int rewindPipeline(void* handle)
{
    return gst_element_seek_simple(binOf(handle), GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
}

int pipelinePosition(void* handle, long long* ms)
{
    gint64 ns = 0;
    if (!gst_element_query_position(binOf(handle), GST_FORMAT_TIME, &ns) || ns < 0)
        return 0;
    *ms = ns / GST_MSECOND;
    return 1;
}

constexpr BingoSoundModule kModule{kBingoSoundModuleVersion, startEngine, openPipeline, playPipeline, pausePipeline,
                                   rewindPipeline, pipelinePosition, closePipeline};

} // namespace

extern "C" __attribute__((visibility("default"))) const BingoSoundModule* bingo_sound_module(void)
{
    return &kModule;
}
