#pragma once
// The WASAPI back end's Playback (sound/Playback.h): one decoded file fed to a voice of the
// process's mix (sound/wasapi/Voice.h). The voice draws a lead ahead of the stream, so the end is
// reported while that lead still sounds and a Continue within it follows the last frame without
// a gap. What the render thread reports reaches the player as a queued call.

#include "sound/Feed.h"
#include "sound/Playback.h"
#include "sound/wasapi/Voice.h"

#include <atomic>
#include <memory>

namespace sound::wasapi {

class VoicePlayback final : public Playback {
    Q_OBJECT

public:
    VoicePlayback(std::shared_ptr<Decoded> decoded, qint64 lengthNs);
    ~VoicePlayback() override;

    bool Start(qint64 fromMs) override;
    void Halt() override;
    bool Continue() override;
    std::optional<qint64> Position() const override;

private:
    void postEnded();

    std::shared_ptr<Decoded> decoded_;
    mutable Feed feed_;   // reading the place heard moves its record on
    Voice voice_;
    bool playing_ = false;            // since the last Start or Continue, until a Halt
    std::atomic<unsigned> runs_{0};   // read by the render thread to date the end it reports
};

} // namespace sound::wasapi
