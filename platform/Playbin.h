#pragma once
// One GStreamer playbin for one sound file, driven from the UI thread. What the pipeline's own
// threads report reaches the owner only as queued calls in the UI thread, so no lock of
// GStreamer's is ever held while program code runs and no call goes back into the pipeline
// from its threads.

#include <gst/gst.h>

#include <QObject>
#include <QString>
#include <atomic>
#include <optional>

namespace platform {

class Playbin : public QObject {
    Q_OBJECT

public:
    // Builds the pipeline for the file (an absolute path) and lets it load, paused at the start,
    // without waiting for it. Throws MediaError when GStreamer cannot play at all.
    explicit Playbin(const QString& path);
    // Stops the pipeline's threads and frees it.
    ~Playbin() override;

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
    static GstBusSyncReply busMessage(GstBus* bus, GstMessage* message, gpointer self);
    void prerolled();
    void release();

    GstElement* pipeline_ = nullptr;
    std::atomic<unsigned> rewinds_{0};   // read by the streaming threads to date their ends
    bool prerolled_ = false;             // as far as the UI thread has heard
    bool rewindPending_ = false;         // a rewind the pipeline could not take yet
};

} // namespace platform
