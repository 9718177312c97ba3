#pragma once
// GStreamer, started once per process on a thread of its own. Its start-up (the plugin
// registry, the plugins the players use, the search for an audio output) takes tens of
// milliseconds of CPU. The program begins it once its window is on the screen: run beside the
// building of the window, it slowed the first frame by about as much as it took.

#include <QObject>

namespace platform {

// The elements of a player's pipeline (platform/SoundPipeline.cpp), named once here, where the
// engine loads them all: the file's source, the tag reader for a file that begins with an ID3v2
// tag, the decoding chain in order, and the sink. The sink is the system's automatic one where
// an audio output was found, otherwise a silent one.
inline constexpr const char* kFileSource = "filesrc";
inline constexpr const char* kTagReader = "id3demux";
inline constexpr const char* kDecodeChain[] = {"mpegaudioparse", "mpg123audiodec", "audioconvert", "audioresample"};
inline constexpr const char* kAutoSink = "autoaudiosink";
inline constexpr const char* kSilentSink = "fakesink";

struct SoundEngine {
    bool ready = false;        // GStreamer started and every element the players use is there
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
