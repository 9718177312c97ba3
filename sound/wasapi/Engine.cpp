#include "sound/wasapi/Engine.h"

#include "sound/Engine.h"
#include "sound/Log.h"

#include <memory>

namespace sound::wasapi {

namespace {

std::unique_ptr<Engine>& engine()
{
    static std::unique_ptr<Engine> made;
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
        engine() = std::make_unique<Engine>();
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
