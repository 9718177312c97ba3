#include "sound/gstreamer/Engine.h"

#include "sound/gstreamer/AudioOutputSigns.h"
#include "sound/gstreamer/Elements.h"
#include "sound/gstreamer/Outputs.h"

#include "platform/core/Exception.h"
#include "platform/core/Handler.h"

#include <gst/gst.h>

#include <atomic>
#include <cstring>
#include <future>
#include <utility>
#include <vector>

namespace sound {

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

} // namespace

// The factory of the sink that autoaudiosink picks here, or nothing when it finds no real output
// (no sound card, no sound server): then it puts a fake sink inside, or fails. Where it picks
// PipeWire's own sink, PulseAudio's is taken instead while it is installed: through
// pipewire-pulse, a corked stream starts at once, where `pipewiresink` kept losing the starts of
// sounds (docs/PERFORMANCE.md, "Sound").
QByteArray FindAudioOutput()
{
    GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
    if (!sink)
        return {};
    gst_object_ref_sink(sink);
    QByteArray found;
    if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        GstChildProxy* proxy = GST_CHILD_PROXY(sink);
        for (guint i = 0, n = gst_child_proxy_get_children_count(proxy); i < n && found.isEmpty(); ++i) {
            GObject* child = gst_child_proxy_get_child_by_index(proxy, i);
            if (!child)
                continue;
            GstElementFactory* factory = GST_IS_ELEMENT(child) ? gst_element_get_factory(GST_ELEMENT(child)) : nullptr;
            if (factory && std::strcmp(GST_OBJECT_NAME(factory), kSilentSink) != 0)
                found = GST_OBJECT_NAME(factory);
            g_object_unref(child);
        }
    }
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    if (found == "pipewiresink")
        if (GstElementFactory* pulse = gst_element_factory_find("pulsesink")) {
            gst_object_unref(pulse);
            found = "pulsesink";
        }
    return found;
}

namespace {

Engine startUp()
{
    Engine engine;
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        if (error)
            engine.error = QString::fromUtf8(error->message);
        g_clear_error(&error);
        return engine;
    }
    // Every plugin a pipeline needs is opened here, so that none is opened in the UI thread.
    for (const char* name : {kSoundSource, kSilentSink})
        if (!loadElement(name))
            return engine;
    // Each pipeline then makes the sink found here itself: the automatic sink's search opens
    // every output plugin in turn, far too slow for a sound that must start at once.
    if (HasAudioOutputSigns(SystemAudioPlaces()))
        engine.sink = FindAudioOutput();
    engine.ready = true;
    return engine;
}

std::atomic<bool> begun{false};

std::shared_future<Engine>& engine()
{
    static std::shared_future<Engine> started = [] {
        EngineNotice* notices = &EngineNotices();   // made here, in the beginning thread
        begun = true;
        return std::async(std::launch::async, [notices] {
                   Engine result = startUp();
                   QMetaObject::invokeMethod(notices, &EngineNotice::Ready, Qt::QueuedConnection);
                   return result;
               }).share();
    }();
    return started;
}

} // namespace

void StartEngine()
{
    engine();
}

bool EngineStarted()
{
    return begun;
}

EngineNotice& EngineNotices()
{
    static EngineNotice notices;
    return notices;
}

const Engine& WaitEngine()
{
    return engine().get();
}

void FailWith(const QString& reason)
{
    throw platform::MediaError(reason.isEmpty() ? QStringLiteral("原因不明のエラー") : reason);
}

namespace {

struct Waiter {
    const void* who;
    std::function<void()> ready;
};

// What the sound of the process shares, UI thread only. Never destroyed, like GStreamer itself:
// players may be destroyed after static objects are.
struct Shared {
    std::vector<Waiter> waiting;   // pipelines made before the engine was begun
    Outputs outputs;
};

Shared& shared()
{
    static Shared* kept = new Shared;
    return *kept;
}

} // namespace

void AwaitEngine(const void* waiter, std::function<void()> ready)
{
    std::vector<Waiter>& waiting = shared().waiting;
    if (waiting.empty())
        QObject::connect(&EngineNotices(), &EngineNotice::Ready, &EngineNotices(), [] {
            // Every waiting pipeline learns the result before the report; the report's own
            // event loop closes the players while it is on the screen.
            const std::vector<Waiter> ready = std::exchange(shared().waiting, {});
            const Engine& engine = WaitEngine();
            for (const Waiter& waiter : ready)
                waiter.ready();
            if (!engine.ready && !ready.empty())
                platform::RunHandler([&] { FailWith(engine.error); });
        }, Qt::SingleShotConnection);
    waiting.push_back({waiter, std::move(ready)});
}

void StopAwaiting(const void* waiter)
{
    std::erase_if(shared().waiting, [waiter](const Waiter& w) { return w.who == waiter; });
}

Outputs& EngineOutputs()
{
    return shared().outputs;
}

} // namespace sound
