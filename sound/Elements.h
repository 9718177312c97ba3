#pragma once
// The GStreamer elements the players use, all loaded when the engine starts.

namespace sound {

// The elements of a pipeline, all loaded when GStreamer starts: the file's source, the tag
// reader for a file that begins with an ID3v2 tag, the decoding chain, the decoded sound's
// source and the silent sink used where no audio output is found (also the decoder's end).
inline constexpr const char* kFileSource = "filesrc";
inline constexpr const char* kTagReader = "id3demux";
inline constexpr const char* kDecodeChain[] = {"mpegaudioparse", "mpg123audiodec", "audioconvert", "audioresample"};
inline constexpr const char* kSoundSource = "appsrc";
inline constexpr const char* kSilentSink = "fakesink";

} // namespace sound
