#pragma once
// The sound back end's start, once per process, on a thread of its own: the program begins it
// once its window is on the screen, and a player opened before that waits for it. Each back end
// defines these with its Playback (sound/Playback.h).

namespace sound {

// Begins the start-up in the background and returns at once; later calls do nothing.
void StartEngine();
// Whether the start-up has been begun.
bool EngineStarted();

} // namespace sound
