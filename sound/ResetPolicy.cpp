/*
 * Turns failures, socket changes and reset results into waits in milliseconds, which the caller
 * has to time. One due flag merges requests until DueResetRuns clears it, so the first wait
 * stands. The probing flag likewise holds until Probed answers Stop or Reset.
 */
#include "sound/ResetPolicy.h"

#include <utility>

namespace sound {

ResetPolicy::ResetPolicy(Clock now) : now_(std::move(now)) {}

unsigned ResetPolicy::Begin()
{
    lastReset_ = now_();
    return ++generation_;
}

std::optional<int> ResetPolicy::schedule(int afterMs)
{
    if (std::exchange(due_, true))
        return std::nullopt;
    return afterMs;
}

std::optional<int> ResetPolicy::OutputFailed(unsigned generation)
{
    using namespace std::chrono;
    if (generation != generation_)
        return std::nullopt;
    // Before the first reset the maximum duration gives a wait of 0; a failure 120 ms after Begin
    // waits 380 ms.
    const auto since = lastReset_ ? now_() - *lastReset_ : steady_clock::duration::max();
    return schedule(since < kResetsApart ? int(duration_cast<milliseconds>(kResetsApart - since).count()) : 0);
}

std::optional<int> ResetPolicy::SocketsChanged()
{
    return schedule(0);
}

ResetPolicy::Next ResetPolicy::AfterReset(bool streamNotMade, bool silent, bool serverWanted)
{
    if (streamNotMade) {
        if (std::exchange(probing_, true))
            return {};
        return {Next::Probe, kProbeEveryMs};
    }
    // Once kRetries are spent, silent resets bring no more until one is heard.
    if (silent && serverWanted && retries_ < kRetries)
        return {Next::Retry, kFirstRetryMs << retries_++};
    if (!silent)
        retries_ = 0;
    return {};
}

ResetPolicy::ProbeNext ResetPolicy::Probed(bool outputsOnServer, bool streamMade)
{
    if (outputsOnServer || streamMade) {
        probing_ = false;
        return outputsOnServer ? ProbeNext::Stop : ProbeNext::Reset;
    }
    return ProbeNext::Again;
}

} // namespace sound
