#pragma once
// The cues of the main window as a listener hears them on a sound server's monitor: the window
// sits idle, then a roll runs across two loop boundaries while two processes keep the cores
// busy, a stop, a second roll and stop, and a draw that becomes a chance.

#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

namespace bingotest {

struct HeardCue {
    QString what;
    bool first = false;   // the first cue of its player since start-up
    // From the press to the first moment of the sound; nothing when it was not heard within 1 s.
    std::optional<std::chrono::microseconds> after;
};

struct HeardRun {
    bool recorded = false;
    std::vector<HeardCue> cues;
    // At each loop boundary, how much later than seamless the music's start came again; nothing
    // when it was not found.
    std::vector<std::optional<std::chrono::microseconds>> loopGaps;
    int chanceDialogs = 0;
    QStringList errors;   // default error reports shown meanwhile
};

// Runs the whole scene on a fresh main window, with the sound server in PULSE_SERVER (see
// PrivatePulse) recorded from `monitor`. The sounds are taken from beside the program.
HeardRun ListenToTheCues(const QString& monitor, std::chrono::milliseconds idle);

} // namespace bingotest
