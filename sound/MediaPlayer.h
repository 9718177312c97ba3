#pragma once
// The sound player of the forms: an MP3 file opened once and played from where it stands, with
// a notification when a play ends, the way the forms have always driven their players.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace sound {

class Decoded;
class Playback;

// Plays one MP3 file, decoded by libmpg123 (sound/Decoded.h), through the sound back end's
// Playback (sound/Playback.h). Position and Length are milliseconds.
// Every operation but FileName, SetFileName, Open and Close throws MediaError
// "MCI デバイスがありません" while no file is open.
class TMediaPlayer : public QObject {
    Q_OBJECT

public:
    explicit TMediaPlayer(QObject* parent = nullptr);
    ~TMediaPlayer() override;

    // The file the next Open loads.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    // Closes what is open, checks that FileName is readable MPEG audio and measures it, then
    // decodes and loads it in the background, without playing. Throws MediaError with the reason when it cannot.
    void Open();
    // Releases the file; no effect when nothing is open.
    void Close();
    // Moves to the start. Interrupts a play (whose notification still comes); sends none itself.
    void Previous();
    // Starts playing from the current position and returns at once; OnNotify follows when the
    // play ends, runs out or is interrupted by Stop, Previous, Close or another Play.
    void Play();
    // Stops where the sound stands. Sends no notification of its own.
    void Stop();
    // Reads at least Length exactly when a play has reached the end.
    qint64 Position() const;
    qint64 Length() const;

signals:
    // The end of a play, delivered later through the event loop, never inside a call.
    void OnNotify();

private:
    void requireOpen() const;
    void notifyLater();
    void endPlay();   // the pending play is over: its notification is due
    void ranOut();
    void failed();
    void silenceTail();
    qint64 clampedPosition(qint64 position) const;

    QString fileName_;
    std::shared_ptr<Decoded> decoded_;     // exists while a file is open
    std::unique_ptr<Playback> playback_;   // likewise
    qint64 length_ = 0;
    qint64 position_ = 0;    // where the sound stands while no play is pending
    bool playing_ = false;   // a Play whose notification has not been sent
    bool atEnd_ = false;     // the last play ran to the end and nothing moved since
    bool failed_ = false;    // the decoding or the back end met an error: it will not play
    // The sink still plays the last of a play that ran out: a Previous and Play now go on
    // without a seam. The timer ends it once the sink must have finished.
    QTimer tail_;
};

} // namespace sound
