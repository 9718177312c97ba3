#pragma once
// Whether a machine shows any sign of an audio output, looked up in the file system only. The
// automatic sink's own search opens every sink plugin in turn (PulseAudio, ALSA, JACK with Berkeley DB, OSS)
// with their libraries, about 3 MB that stay mapped, only to find nothing on a machine without
// sound; the players skip that search where none of these signs is present.

#include <string>

namespace sound {

// The places where the signs are looked for; SystemAudioPlaces() gives this machine's.
struct AudioPlaces {
    std::string pulseServer;   // $PULSE_SERVER
    std::string runtimeDir;    // $XDG_RUNTIME_DIR: the user's PulseAudio or PipeWire socket
    std::string homeDir;       // $HOME: the user's ALSA and PulseAudio client settings
    std::string rootDir;       // "/" on the machine itself
};

AudioPlaces SystemAudioPlaces();

// True when any sign is present: a PulseAudio server named in the environment or in a client
// setting, a PulseAudio or PipeWire socket (the user's or the system's), an ALSA playback device
// or an ALSA setting of the user or the system, or an OSS device. (A JACK server plays through
// one of these devices; its client library leaves files in /dev/shm even where none runs.)
bool HasAudioOutputSigns(const AudioPlaces& places);

} // namespace sound
