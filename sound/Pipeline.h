#pragma once
// One GStreamer pipeline for one MP3 file, driven from the UI thread: the only layer between
// the player and GStreamer. What the pipeline's own threads report reaches the owner only as
// queued calls in the UI thread, so no lock of GStreamer's is ever held while program code runs.
//
// Between plays the pipeline rests in READY, never prerolled in PAUSED: an audio sink left
// paused for a while starts late by about as long as it waited. Every play starts from READY
// with a segment seek, so that the end of the sound is reported while the sink still has its
// last fraction of a second to play, and a loop goes on from there without a seam.

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>

typedef struct _GstElement GstElement;

namespace sound {

// The elements of a pipeline, all loaded when GStreamer starts: the file's source, the tag
// reader for a file that begins with an ID3v2 tag, the decoding chain, and the silent sink used
// where no audio output is found.
inline constexpr const char* kFileSource = "filesrc";
inline constexpr const char* kTagReader = "id3demux";
inline constexpr const char* kDecodeChain[] = {"mpegaudioparse", "mpg123audiodec", "audioconvert", "audioresample"};
inline constexpr const char* kSilentSink = "fakesink";

class Pipeline : public QObject {
    Q_OBJECT

public:
    // Builds the pipeline for the file (an absolute path to MPEG audio, checked by the caller;
    // id3Tagged when it begins with an ID3v2 tag; lengthNs its measured playing time), resting in
    // READY. Throws MediaError with
    // GStreamer's reason when it cannot be built.
    // Made before the sound engine has been begun, it waits for the engine instead and is built
    // when the engine is ready, or at the first Start, whichever comes first. If the engine cannot
    // start then, the failure is reported once and Unavailable is sent.
    Pipeline(const QString& path, bool id3Tagged, qint64 lengthNs);
    // Stops the pipeline's threads and frees it.
    ~Pipeline() override;

    // Plays from the given place; false when the pipeline refuses.
    bool Start(qint64 fromMs);
    // Silent at once; back to rest.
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
    // The pipeline met an error; it will not play on.
    void Failed();
    // The sound engine could not start: this pipeline will never play.
    void Unavailable();

private:
    void build();
    void engineReady();
    bool ensureBuilt();
    void release();
    friend void postFromStream(Pipeline* pipeline, bool ended);

    QString path_;
    bool id3Tagged_ = false;
    qint64 lengthNs_ = 0;
    bool waiting_ = false;   // built when the sound engine is ready
    GstElement* bin_ = nullptr;
    std::atomic<unsigned> runs_{0};   // read by the streaming threads to date what they report
};

} // namespace sound
