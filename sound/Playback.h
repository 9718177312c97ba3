#pragma once
// What a player needs of whatever plays its file: the one seam between TMediaPlayer and a sound
// back end (GStreamer on Linux, sound/gstreamer/). A back end implements Playback and
// MakePlayback in files of its own, which the build takes for its platform; it starts itself in
// StartEngine (sound/Engine.h). It plays a file decoded by sound/Decoded.h, which it feeds to its
// output through a sound/Feed.h; its calls come from the UI thread alone, and what its own
// threads report reaches the player only as a queued signal.
//
// How a play goes: Start, and Ended once the sound has run out (the output may still be sounding
// its last fraction of a second); within that time Continue goes on from the start with no gap,
// which is how the roll music loops. Halt silences it at once and readies it to play from the start.

#include <QObject>
#include <memory>
#include <optional>

namespace sound {

class Decoded;

class Playback : public QObject {
    Q_OBJECT

public:
    ~Playback() override = default;

    // Plays from the given place (ms); false when the output refuses.
    virtual bool Start(qint64 fromMs) = 0;
    // Silent at once; back to rest, ready to play from the start.
    virtual void Halt() = 0;
    // Right after Ended, while the output still sounds the last of the sound: goes on from the
    // start without a gap. False when it cannot.
    virtual bool Continue() = 0;
    // The place being heard (ms); nothing while the output cannot tell.
    virtual std::optional<qint64> Position() const = 0;

signals:
    // The sound ran out (since the last Start, Halt or Continue); the output may still be sounding
    // its last fraction of a second.
    void Ended();
    // The back end met an error with this file; it will not play.
    void Failed();
    // The back end could not start: this playback will never play.
    void Unavailable();

protected:
    Playback() = default;
};

// The playback of `decoded`, `lengthNs` long, by the back end the build has. Throws MediaError
// with the back end's reason when it cannot be made.
std::unique_ptr<Playback> MakePlayback(std::shared_ptr<Decoded> decoded, qint64 lengthNs);

} // namespace sound
