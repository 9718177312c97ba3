#pragma once
// One sound file as a player plays it, driven from the UI thread: the only layer between the
// player and GStreamer. What GStreamer's threads report reaches the owner only as queued calls
// in the UI thread.
//
// The file is decoded into memory once, in the background, and played through an output of its
// own: a GStreamer pipeline from an `appsrc` that this class feeds to the audio sink, whose
// stream to the sound server stays open and corked between plays (PAUSED, prerolled at the place
// the next play starts from). A play uncorks it, so the sound starts within a server cycle; a
// stream made for each play would cost a probe stream, a stream and, on PipeWire, WirePlumber's
// linking of each, 45–91 ms. The sink plays as the data comes (sync=false), so no clock decides
// when a long-paused stream starts. The feeding goes on from the start without a seam after a
// play that ran out, when asked in time (Continue).
//
// Outputs follow the sound server: when an output reports an error (the server went away, or
// the sink the stream was on did), or the server's socket is made anew (a restarted server, or
// one started after the program), every output of the process is taken down to NULL, which
// drops the connection that all of a process's `pulsesink`s share, and made again on the server
// there is now, or on a silent sink while there is none; each pipeline goes on as it was
// (playing from where it stood, or resting). A spare output is kept ready for the next file that
// is opened (the chance dialog's chime), so that it, too, starts at once.

#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstBuffer GstBuffer;

namespace sound {

struct Output;
class Decoded;

class Pipeline : public QObject {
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

    // The output's streaming thread asks for the next piece of sound, or moves the place.
    GstBuffer* NextPiece();
    void MoveTo(quint64 ns);
    // The decoding has ended (UI thread); failed when it gave nothing.
    void DecodingOver(bool failed);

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
    GstBuffer* pieceLocked();
    void postEnded();
    friend void ResetOutputs(bool silentForNow);

    QString path_;
    bool id3Tagged_ = false;
    qint64 lengthNs_ = 0;
    bool waiting_ = false;   // built when the sound engine is ready
    std::unique_ptr<Decoded> decoded_;
    std::unique_ptr<Output> output_;
    bool playing_ = false;              // PLAYING since the last Start
    std::optional<qint64> restingAt_;   // prerolled in PAUSED at this place (ms)
    std::atomic<unsigned> runs_{0};     // read by the streaming threads to date what they report

    // Shared with the output's streaming thread.
    mutable std::mutex mutex_;
    qint64 frame_ = 0;        // the next frame to hand to the output
    qint64 pts_ = 0;          // its time stamp (ns)
    bool atEnd_ = false;      // everything handed out; the output waits
    bool goOn_ = false;       // at the end, go on from the start
    struct Piece {
        qint64 pts;
        qint64 frame;
        qint64 frames;
    };
    std::deque<Piece> handed_;   // what the output holds, to tell the place being heard
    mutable qint64 heardFrame_ = 0;   // the place last known to be heard
};

// Takes every output down and makes it again on the sound server there is now; each pipeline
// goes on as it was. Done by itself when an output fails or the server's socket changes.
// silentForNow, when an output's stream was not made in time: on the silent sink until the
// server makes a stream again.
void ResetOutputs(bool silentForNow = false);

} // namespace sound
