#include "platform/MediaPlayer.h"

#include "platform/Exception.h"
#include "platform/MediaPlayerMpeg.h"

#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <memory>

namespace platform {

namespace {

// Qt's ffmpeg backend crashes when there is no audio device; GStreamer falls back to a silent
// sink that keeps real time, so plays still end and notify on a machine without sound.
void chooseGStreamer()
{
    static const bool chosen = qputenv("QT_MEDIA_BACKEND", "gstreamer");
    Q_UNUSED(chosen);
}

[[noreturn]] void fail(const QString& text)
{
    throw MediaError(text);
}

} // namespace

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent) {}

TMediaPlayer::~TMediaPlayer()
{
    if (player_)
        player_->disconnect(this);
}

void TMediaPlayer::Open()
{
    Close();
    if (fileName_.isEmpty())
        fail(QStringLiteral("ファイル名が指定されていません"));
    const QFileInfo info(fileName_);
    if (!info.exists())
        fail(QStringLiteral("ファイル \"%1\" が見つかりません").arg(fileName_));
    QFile file(fileName_);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("ファイル \"%1\" を読み込めません").arg(fileName_));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("ファイル \"%1\" を読み込めません").arg(fileName_));
    const std::optional<qint64> length = mpegAudioLengthMs(data);
    if (!length)
        fail(QStringLiteral("ファイル \"%1\" は MPEG オーディオではありません").arg(fileName_));

    chooseGStreamer();
    auto player = std::make_unique<QMediaPlayer>(this);
    if (!player->isAvailable())
        fail(QStringLiteral("原因不明のエラー"));
    player->setAudioOutput(new QAudioOutput(player.get()));
    // Loading goes on in the background; errors it meets are not reported (Qt may signal the
    // same one several times), they only end a pending play.
    player->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    connect(player.get(), &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) { mediaStatusChanged(status); });
    connect(player.get(), &QMediaPlayer::errorOccurred, this, [this] { endPlay(); });

    player_ = player.release();
    length_ = *length;
    atEnd_ = false;
}

void TMediaPlayer::Close()
{
    if (!player_)
        return;
    player_->disconnect(this);
    player_->stop();
    // Deleted later, so that Close is safe wherever Qt's media objects are on the stack.
    player_->deleteLater();
    player_ = nullptr;
    endPlay();
    length_ = 0;
    atEnd_ = false;
}

void TMediaPlayer::Previous()
{
    requireOpen();
    player_->stop();          // rewinds a playing sound
    player_->setPosition(0);  // and one that ran to the end, which stop() leaves there
    endPlay();
    atEnd_ = false;
}

void TMediaPlayer::Play()
{
    requireOpen();
    endPlay();   // a play still running is superseded by this one
    if (atEnd_) {
        notifyLater();   // nothing is left to play
        return;
    }
    playing_ = true;
    restarts_ = 0;
    player_->play();
}

void TMediaPlayer::Stop()
{
    requireOpen();
    // Pause, not QMediaPlayer::stop(): that would rewind, and the position must stay.
    if (playing_)
        player_->pause();
    endPlay();
}

qint64 TMediaPlayer::Position() const
{
    requireOpen();
    if (atEnd_)
        return length_;
    // Qt's clock and the measured length differ by a few ms; only the end may reach Length.
    return qBound<qint64>(0, player_->position(), qMax<qint64>(0, length_ - 1));
}

qint64 TMediaPlayer::Length() const
{
    requireOpen();
    return length_;
}

void TMediaPlayer::requireOpen() const
{
    if (!player_)
        fail(QStringLiteral("MCI デバイスがありません"));
}

void TMediaPlayer::notifyLater()
{
    QMetaObject::invokeMethod(this, &TMediaPlayer::OnNotify, Qt::QueuedConnection);
}

void TMediaPlayer::endPlay()
{
    if (!playing_)
        return;
    playing_ = false;
    notifyLater();
}

void TMediaPlayer::mediaStatusChanged(int status)
{
    // Only a play of ours that runs out counts as the end; a stop that races with the last
    // frames leaves the position short of it.
    if (status == QMediaPlayer::EndOfMedia && playing_) {
        // Qt 6.4 may report the end of a play that has not begun (always when it follows a
        // rewind during play, now and then after another player was closed): start it again
        // rather than report a false end.
        if (player_->position() == 0 && restarts_ < kMaxRestarts) {
            ++restarts_;
            player_->play();
            return;
        }
        atEnd_ = true;
        endPlay();
    } else if (status == QMediaPlayer::InvalidMedia) {
        endPlay();
    }
}

} // namespace platform
