#include "sound/wasapi/VoicePlayback.h"

#include "sound/Decoded.h"
#include "sound/PcmFormat.h"
#include "sound/wasapi/Engine.h"

namespace sound {

std::unique_ptr<Playback> MakePlayback(std::shared_ptr<Decoded> decoded, qint64 lengthNs)
{
    return std::make_unique<wasapi::VoicePlayback>(std::move(decoded), lengthNs);
}

} // namespace sound

namespace sound::wasapi {

namespace {

constexpr qint64 kNsPerMs = 1'000'000;

} // namespace

VoicePlayback::VoicePlayback(std::shared_ptr<Decoded> decoded, qint64 lengthNs)
    : decoded_(std::move(decoded)), feed_(*decoded_, lengthNs, [this] { postEnded(); }), voice_(feed_)
{
    TheEngine().mix.Add(voice_);
}

VoicePlayback::~VoicePlayback()
{
    // A render thread waiting for the decoding waits no more; then it lets go of the voice.
    decoded_->Abandon();
    TheEngine().mix.Remove(voice_);
}

// The render thread, under the feed's lock: only queues a call. Queued calls to a playback that
// is gone are dropped by Qt.
void VoicePlayback::postEnded()
{
    const unsigned run = runs_;
    QMetaObject::invokeMethod(this, [this, run] {
        if (run == runs_)
            emit Ended();
    }, Qt::QueuedConnection);
}

bool VoicePlayback::Start(qint64 fromMs)
{
    ++runs_;
    voice_.Start(fromMs * kNsPerMs);
    playing_ = true;
    return true;
}

void VoicePlayback::Halt()
{
    ++runs_;
    voice_.Halt();
    playing_ = false;
}

bool VoicePlayback::Continue()
{
    if (!playing_)
        return Start(0);
    ++runs_;
    // The voice draws on from the feed: the start follows what it drew last.
    feed_.GoOn();
    return true;
}

std::optional<qint64> VoicePlayback::Position() const
{
    const std::optional<qint64> ns = playing_ ? voice_.HeardNs(TheEngine().stream.Heard()) : std::nullopt;
    return nsOf(feed_.Heard(ns)) / kNsPerMs;
}

} // namespace sound::wasapi
