#pragma once
// The GStreamer elements the outputs use, all loaded when the engine starts: the decoded sound's
// source, and the silent sink used where no audio output is found.

namespace sound {

inline constexpr const char* kSoundSource = "appsrc";
inline constexpr const char* kSilentSink = "fakesink";
// The one format of sound/PcmFormat.h, as the source tells it.
inline constexpr const char* kPcmCaps = "audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2";

} // namespace sound
