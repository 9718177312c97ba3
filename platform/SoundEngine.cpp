#include "platform/SoundEngine.h"

#include "platform/AudioOutputSigns.h"

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>

namespace platform {

namespace {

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

SoundEngine startUp()
{
    SoundEngine engine;
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return engine;
    // Every plugin a pipeline needs is opened here, so that none is opened in the UI thread.
    const char* const ends[] = {kFileSource, kTagReader, kSilentSink};
    if (!std::all_of(std::begin(ends), std::end(ends), loadElement)
        || !std::all_of(std::begin(kDecodeChain), std::end(kDecodeChain), loadElement))
        return engine;
    engine.ready = true;
    engine.realOutput = HasAudioOutputSigns(SystemAudioPlaces()) && hasAudioOutput();
    return engine;
}

std::atomic<bool> begun{false};

std::shared_future<SoundEngine>& engine()
{
    static std::shared_future<SoundEngine> started = [] {
        SoundEngineNotice* notices = &SoundEngineNotices();   // made here, in the beginning thread
        begun = true;
        return std::async(std::launch::async, [notices] {
                   SoundEngine result = startUp();
                   QMetaObject::invokeMethod(notices, &SoundEngineNotice::Ready, Qt::QueuedConnection);
                   return result;
               }).share();
    }();
    return started;
}

} // namespace

void StartSoundEngine()
{
    engine();
}

bool SoundEngineStarted()
{
    return begun;
}

SoundEngineNotice& SoundEngineNotices()
{
    static SoundEngineNotice notices;
    return notices;
}

const SoundEngine& WaitSoundEngine()
{
    return engine().get();
}

} // namespace platform
