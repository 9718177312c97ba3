#pragma once
// One sound file as a player plays it, driven from the UI thread: the only layer between the
// player and GStreamer. What GStreamer's threads report reaches the owner only as queued calls
// in the UI thread.
//
// The file is decoded into memory once, in the background (sound/Decoded.h), and played through
// an output of its own (sound/Output.h), which its feed (sound/Feed.h) hands the sound to. The
// output's stream to the sound server stays open and corked between plays (PAUSED, prerolled at
// the place the next play starts from). A play uncorks it, so the sound starts within a server
// cycle; a stream made for each play would cost a probe stream, a stream and, on PipeWire,
// WirePlumber's linking of each, 45–91 ms. The feeding goes on from the start without a seam
// after a play that ran out, when asked in time (Continue).
//
// The outputs follow the sound server (sound/Outputs.h): when one fails or the server's socket
// is made anew, every output is made again and each pipeline goes on as it was (playing from
// where it stood, or resting).

#include "sound/Outputs.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

namespace sound {

class Decoded;
class Feed;

class Pipeline : public QObject, private OutputUser {
    Q_OBJECT

public:
    // Decodes the file (an absolute path to MPEG audio, checked by the caller; id3Tagged when it
    // begins with an ID3v2 tag; lengthNs its measured playing time) and readies an output for
    // it. Throws MediaError with GStreamer's reason when it cannot.
    // Made before the sound engine has been begun, it waits for the engine instead and is built
    // when the engine is ready, or at the first Start, whichever comes first. If the engine cannot
    // start then, the failure is reported once and Unavailable is sent.
    Pipeline(const QString& path, bool id3Tagged, qint64 lengthNs);
    // Stops the decoding and gives the output back.
    ~Pipeline() override;

    // Plays from the given place; false when the pipeline refuses.
    bool Start(qint64 fromMs);
    // Silent at once; back to rest, ready to play from the start.
    void Halt();
    // Right after Ended, while the sink still plays the last of the sound: goes on from the
    // start without a gap. False when it cannot.
    bool Continue();
    // Milliseconds; nothing while the pipeline cannot tell.
    std::optional<qint64> Position() const;

signals:
    // The sound ran out (since the last Start, Halt or Continue); the sink may still be playing
    // its last fraction of a second.
    void Ended();
    // The file could not be decoded; it will not play.
    void Failed();
    // The sound engine could not start: this pipeline will never play.
    void Unavailable();

private:
    void build();
    void engineReady();
    bool ensureBuilt();
    void release();
    bool restAt(qint64 fromMs);
    void decodingOver(bool failed);
    void postEnded();

    std::optional<qint64> GiveUpOutput() override;
    void GoOnWith(std::unique_ptr<Output> output, std::optional<qint64> playingAt) override;
    bool PlaysUnsettled() const override;
    bool Heard() const override;

    QString path_;
    bool id3Tagged_ = false;
    qint64 lengthNs_ = 0;
    bool waiting_ = false;   // built when the sound engine is ready
    std::unique_ptr<Decoded> decoded_;
    std::unique_ptr<Feed> feed_;
    std::unique_ptr<Output> output_;
    bool playing_ = false;              // PLAYING since the last Start
    std::optional<qint64> restingAt_;   // prerolled in PAUSED at this place (ms)
    std::atomic<unsigned> runs_{0};     // read by the streaming threads to date what they report
};

} // namespace sound
