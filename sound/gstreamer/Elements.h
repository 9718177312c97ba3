#pragma once
// The GStreamer elements the outputs use, all loaded when the engine starts: the decoded sound's
// source, and the silent sink used where no audio output is found.

namespace sound {

inline constexpr const char* kSoundSource = "appsrc";
inline constexpr const char* kSilentSink = "fakesink";

} // namespace sound
