#include "sound/wasapi/Engine.h"

#include "sound/Engine.h"
#include "sound/Log.h"

namespace sound::wasapi {

namespace {

// Never freed: players that are globals (the forms') are destroyed after every function's
// static, and still give their voices back; the render thread ends with the process.
Engine*& engine()
{
    static Engine* made = nullptr;
    return made;
}

} // namespace

Engine::Engine()
    : stream([this](std::int16_t* into, std::int64_t frames) { mix.Fill(into, frames); },
             [](const std::string& what) { qCDebug(lcSound) << "WASAPI:" << what.c_str(); })
{
}

Engine& TheEngine()
{
    if (!engine())
        engine() = new Engine;
    return *engine();
}

} // namespace sound::wasapi

namespace sound {

// Making the stream costs a thread's start; the device opens on it.
void StartEngine()
{
    wasapi::TheEngine();
}

bool EngineStarted()
{
    return wasapi::engine() != nullptr;
}

} // namespace sound
