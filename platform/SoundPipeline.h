#pragma once
// One sound pipeline for one MP3 file, driven from the UI thread. What the pipeline's own
// threads report reaches the owner only as queued calls in the UI thread, so no lock of
// GStreamer's is ever held while program code runs and no call goes back into the pipeline
// from its threads.

#include "platform/SoundModule.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>

namespace platform {

class SoundPipeline : public QObject {
    Q_OBJECT

public:
    // Builds the pipeline for the file (an absolute path to MPEG audio, checked by the caller;
    // id3Tagged when it begins with an ID3v2 tag) and lets it load, paused at the start, without
    // waiting for it. Throws MediaError when GStreamer cannot play at all.
    // Made before the sound engine has been begun, it waits for the engine instead: it is built
    // when the engine is ready, or at the first Play, whichever comes first. An error met then is
    // reported by Failed.
    SoundPipeline(const QString& path, bool id3Tagged);
    // Stops the pipeline's threads and frees it.
    ~SoundPipeline() override;

    // False when the pipeline refuses to play.
    bool Play();
    void Pause();
    // Back to the start; an end reported before this no longer counts.
    void Rewind();
    // Milliseconds; nothing while the pipeline cannot tell.
    std::optional<qint64> Position() const;

signals:
    // The sound ran out (since the last Rewind).
    void Ended();
    // The pipeline met an error; it will not play on.
    void Failed();

private:
    static void ended(void* self);
    static void failed(void* self);
    static void prerolledIn(void* self);
    void start();
    bool ensureBuilt();   // builds a waiting pipeline now; false when there is none
    void prerolled();
    void release();

    QString path_;
    bool id3Tagged_ = false;
    bool waiting_ = false;                     // built when the sound engine is ready
    const BingoSoundModule* module_ = nullptr;
    void* pipeline_ = nullptr;
    std::atomic<unsigned> rewinds_{0};   // read by the streaming threads to date their ends
    bool prerolled_ = false;             // as far as the UI thread has heard
    bool rewindPending_ = false;         // a rewind the pipeline could not take yet
};

} // namespace platform
