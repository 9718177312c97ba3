#pragma once
// The cues of the main window as a listener hears them on a private sound server's null sinks
// (PrivateSoundServer), recorded from their monitors (SinkRecorder), in the scenes the party
// meets: a window that sat idle, later cues, the roll music's loop with both cores busy, the
// server restarted while idle or mid-roll, another output made the default, the output in use
// removed mid-roll, a server that is gone for a while, and one whose session manager comes late.

#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

namespace bingotest {

class PrivateSoundServer;

enum class Scene {
    FirstAfterIdle,     // each player's first cue after the window sat idle (the chance included)
    LaterCues,          // the players' later cues: a second roll and stop, a second chance
    LoopUnderLoad,      // a roll across two boundaries of the music beside two CPU-bound processes
    RestartedIdle,      // the server restarted while the window is idle, then a roll and a stop
    RestartedMidRoll,   // the server restarted while the music plays; the loop goes on
    NewDefaultOutput,   // another output made the default after start-up
    OutputRemovedMidRoll,   // the output in use (the default) removed while the music plays
    ServerGoneAWhile,   // cues while no server runs are silent; the next ones once it is back
    // PipeWire restarted without its session manager, which links no stream until it comes:
    // the window answers meanwhile, and the cues are heard once it is back.
    SessionManagerLate,
};

struct HeardCue {
    QString what;
    bool first = false;   // the first cue of its player since start-up
    // From the press to the first moment of the sound; nothing when it was not heard within 1 s.
    std::optional<std::chrono::microseconds> after;
    bool silent = false;  // asked for while no server ran: must not be heard
    std::chrono::steady_clock::time_point pressed;
};

struct HeardRun {
    bool recorded = false;
    QString trouble;      // what the scene could not do with the server, when it could not
    bool recorderDeaf = false;   // a recorder heard nothing, or nothing near now (see trouble)
    std::vector<HeardCue> cues;
    // At each loop boundary, how much later than seamless the music's start came again; nothing
    // when it was not found.
    std::vector<std::optional<std::chrono::microseconds>> loopGaps;
    // Mid-roll scenes: how long after the server (or output) change the music's start was heard
    // again, when it was.
    std::optional<std::chrono::milliseconds> musicAgain;
    int chanceDialogs = 0;
    QStringList errors;   // default error reports shown meanwhile
    // The longest a press kept the window busy.
    std::chrono::milliseconds longestPress{0};
};

// Plays the scene on a fresh main window with the server given (running, its null sink "bingo"
// the default). `idle` is how long the window first sits idle in FirstAfterIdle.
HeardRun ListenToTheCues(PrivateSoundServer& server, Scene scene, std::chrono::milliseconds idle);

} // namespace bingotest
