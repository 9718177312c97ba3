#pragma once
// GStreamer, started once per process on a thread of its own: loading the sound module
// (platform/SoundModule.h), GStreamer's plugin registry, the plugins the players use and the
// search for an audio output take tens of milliseconds of CPU. The program begins it once its
// window is on the screen: run beside the building of the window, it slowed the first frame by
// about as much as it took.

#include "platform/SoundModule.h"

#include <QObject>

namespace platform {

struct SoundEngine {
    // The loaded module, once GStreamer has started and every element the players use is there;
    // null when the players cannot play at all.
    const BingoSoundModule* module = nullptr;
    bool realOutput = false;   // an audio output was found; otherwise the players play silently
};

// Ready is sent in the thread that began the start-up once it is over, whatever its result.
class SoundEngineNotice : public QObject {
    Q_OBJECT

signals:
    void Ready();
};

// Begins the start-up in the background and returns at once; later calls do nothing.
void StartSoundEngine();
// Whether the start-up has been begun.
bool SoundEngineStarted();
// The result of the start-up, waiting for it (and beginning it when nobody has).
const SoundEngine& WaitSoundEngine();
// Where Ready is sent from.
SoundEngineNotice& SoundEngineNotices();

} // namespace platform
