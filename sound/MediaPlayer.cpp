#include "sound/MediaPlayer.h"

#include "platform/core/Exception.h"
#include "platform/core/FileBytes.h"
#include "sound/Decoded.h"
#include "sound/Playback.h"

#include <QFileInfo>

namespace sound {

namespace {

// Longer than any audio sink holds, shorter than a person notices as a gap.
constexpr int kTailMs = 400;

[[noreturn]] void fail(const QString& text)
{
    throw platform::MediaError(text);
}

} // namespace

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent)
{
    tail_.setSingleShot(true);
    tail_.setInterval(kTailMs);
    connect(&tail_, &QTimer::timeout, this, &TMediaPlayer::silenceTail);
}

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::Open()
{
    Close();
    if (fileName_.isEmpty())
        fail(QStringLiteral("ファイル名が指定されていません"));
    const QFileInfo info(fileName_);
    if (!info.exists())
        fail(QStringLiteral("ファイル \"%1\" が見つかりません").arg(fileName_));
    // Read as the roster is: a FIFO or a device put in a sound's place is refused, never waited on.
    QByteArray data;
    int error = 0;
    if (!platform::ReadFileBytes(fileName_, data, error))
        fail(QStringLiteral("ファイル \"%1\" を読み込めません").arg(fileName_));
    std::shared_ptr<Decoded> decoded = Decoded::Open(data);
    if (!decoded)
        fail(QStringLiteral("ファイル \"%1\" は MPEG オーディオではありません").arg(fileName_));

    // Decoding and loading go on in the background; errors they meet are not reported, they
    // only end a pending play.
    decoded->Begin(this, [this, which = std::weak_ptr<Decoded>(decoded)](bool failed) {
        if (failed && decoded_ && which.lock() == decoded_)
            this->failed();
    });
    const qint64 lengthNs = decoded->LengthNs();
    auto playback = MakePlayback(decoded, lengthNs);
    connect(playback.get(), &Playback::Ended, this, [this] { ranOut(); });
    connect(playback.get(), &Playback::Failed, this, [this] { failed(); });
    // A sound back end that cannot start leaves the player as if it had never been opened; the
    // back end reports why. Queued: the playback is not freed inside its own signal.
    connect(playback.get(), &Playback::Unavailable, this, [this] { Close(); }, Qt::QueuedConnection);
    decoded_ = std::move(decoded);
    playback_ = std::move(playback);
    length_ = lengthNs / 1'000'000;
    position_ = 0;
    atEnd_ = false;
    failed_ = false;
}

void TMediaPlayer::Close()
{
    if (!playback_)
        return;
    tail_.stop();
    playback_.reset();
    decoded_.reset();   // its thread ends with it
    endPlay();
    length_ = 0;
    position_ = 0;
    atEnd_ = false;
}

void TMediaPlayer::Previous()
{
    requireOpen();
    if (playing_)
        playback_->Halt();
    endPlay();
    position_ = 0;
    atEnd_ = false;
}

void TMediaPlayer::Play()
{
    requireOpen();
    if (playing_) {
        endPlay();   // a play still running is superseded by this one, which goes on from there
        playing_ = true;
        return;
    }
    // Nothing is left to play at the end, and nothing can play after an error: the play is
    // over at once.
    if (atEnd_ || failed_) {
        notifyLater();
        return;
    }
    // Right after the end, the start follows the sound's last fraction of a second without a gap.
    const bool seamless = tail_.isActive() && position_ == 0;
    tail_.stop();
    if (!(seamless ? playback_->Continue() : playback_->Start(position_))) {
        notifyLater();
        return;
    }
    playing_ = true;
}

void TMediaPlayer::Stop()
{
    requireOpen();
    if (playing_)
        position_ = clampedPosition(playback_->Position().value_or(position_));
    if (playing_ || tail_.isActive())
        playback_->Halt();
    tail_.stop();
    endPlay();
}

qint64 TMediaPlayer::Position() const
{
    requireOpen();
    if (atEnd_)
        return length_;
    if (!playing_)
        return position_;
    return clampedPosition(playback_->Position().value_or(position_));
}

qint64 TMediaPlayer::Length() const
{
    requireOpen();
    return length_;
}

// The output's clock and the measured length differ by a few ms; only the end may reach Length.
qint64 TMediaPlayer::clampedPosition(qint64 position) const
{
    return qBound<qint64>(0, position, qMax<qint64>(0, length_ - 1));
}

void TMediaPlayer::requireOpen() const
{
    if (!playback_)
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

void TMediaPlayer::ranOut()
{
    // Only a play of ours that runs out counts as the end. Playing on from the end reports the
    // end again.
    if (!playing_)
        return;
    atEnd_ = true;
    tail_.start();
    endPlay();
}

void TMediaPlayer::silenceTail()
{
    if (!playing_)
        playback_->Halt();
}

void TMediaPlayer::failed()
{
    if (playing_)
        position_ = clampedPosition(playback_->Position().value_or(position_));
    failed_ = true;
    endPlay();
}

} // namespace sound
