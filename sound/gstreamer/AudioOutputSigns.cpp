/*
 * Looks for hints of audio output in the environment, the file system and client settings.
 * SystemAudioPlaces gathers the starting places; HasAudioOutputSigns tries them in turn and
 * returns at the first hit. What cannot be examined counts as absent.
 */
#include "sound/gstreamer/AudioOutputSigns.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace sound {

namespace {

namespace fs = std::filesystem;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    // A std::string must not be built from null, so an unset variable becomes empty, like one set
    // to nothing.
    return value ? value : "";
}

bool present(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// A PulseAudio client setting that names a server ("default-server = ...").
bool namesServer(const fs::path& file)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string_view text(line);
        const auto start = text.find_first_not_of(" \t");
        // The npos test keeps substr from throwing on blank lines; a line starting with a comment
        // mark does not match.
        if (start != std::string_view::npos && text.substr(start).starts_with("default-server"))
            return true;
    }
    return false;
}

// ALSA's PCM device nodes are pcmC<card>D<device>p for playback, ...c for capture.
bool holdsPlaybackDevice(const fs::path& folder)
{
    std::error_code error;
    // A missing folder sets the error and the loop never runs.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with('p'))
            return true;
    }
    return false;
}

} // namespace

AudioPlaces SystemAudioPlaces()
{
    return {environment("PULSE_SERVER"), environment("XDG_RUNTIME_DIR"), environment("HOME"), "/"};
}

bool HasAudioOutputSigns(const AudioPlaces& places)
{
    if (!places.pulseServer.empty())
        return true;
    // Paths joined to root have no leading slash, since an absolute right-hand side would replace
    // it.
    const fs::path root(places.rootDir);
    // An empty folder would make these paths relative to the working directory; the home folder is
    // guarded likewise.
    if (!places.runtimeDir.empty()) {
        const fs::path runtime(places.runtimeDir);
        if (present(runtime / "pulse" / "native") || present(runtime / "pipewire-0"))
            return true;
    }
    if (present(root / "run/pulse/native") || present(root / "var/run/pulse/native"))
        return true;
    if (holdsPlaybackDevice(root / "dev/snd") || present(root / "dev/dsp"))
        return true;
    if (present(root / "etc/asound.conf"))
        return true;
    if (namesServer(root / "etc/pulse/client.conf"))
        return true;
    if (!places.homeDir.empty()) {
        const fs::path home(places.homeDir);
        if (present(home / ".asoundrc") || namesServer(home / ".config/pulse/client.conf"))
            return true;
    }
    return false;
}

} // namespace sound
