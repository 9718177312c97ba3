#pragma once
// The WASAPI back end's engine: the process's one stream (sound/wasapi/RenderStream.h) and the
// mix of every player's sound it plays (sound/wasapi/Mix.h), made at the first need (StartEngine
// or the first player's) and kept to the end of the process. Nothing in it waits for a device:
// the stream opens on its own thread, plays into nothing in real time while none opens, and
// follows the default output.

#include "sound/wasapi/Mix.h"
#include "sound/wasapi/RenderStream.h"

namespace sound::wasapi {

struct Engine {
    Engine();
    Mix mix;
    RenderStream stream;
};

// The engine, made when first asked for (the UI thread's).
Engine& TheEngine();

} // namespace sound::wasapi
