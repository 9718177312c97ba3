#pragma once
// GStreamer, started once per process on a thread of its own. Its start-up (the plugin
// registry, the plugins the players use, the search for an audio output) takes tens of
// milliseconds; begun when the program starts, it runs beside the building of the windows
// instead of inside the first Open.

namespace platform {

// What a player's pipeline decodes with, in order, between its source and its sink.
inline constexpr const char* kDecodeChain[] = {"mpegaudioparse", "mpg123audiodec", "audioconvert", "audioresample"};

struct SoundEngine {
    bool ready = false;        // GStreamer started and every element the players use is there
    bool realOutput = false;   // an audio output was found; otherwise the players play silently
};

// Begins the start-up in the background and returns at once; later calls do nothing.
void StartSoundEngine();
// The result of the start-up, waiting for it (and beginning it when nobody has).
const SoundEngine& WaitSoundEngine();

} // namespace platform
