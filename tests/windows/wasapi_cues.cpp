// BINGO's own stream (sound/wasapi) under a listener: a click started in a voice of the mix at
// each press, as a player's Play starts its sound, and the moment printed ("press <ns since
// 1970>") for tests/windows/tst_wineheard. What the stream does (opened, lost, reopened) goes to
// stderr. No Qt event loop: the stream is the part measured.
//   wasapi_cues [clicks] [ms between them]

#include "sound/Feeder.h"
#include "sound/PcmFormat.h"
#include "sound/wasapi/Mix.h"
#include "sound/wasapi/RenderStream.h"
#include "sound/wasapi/Voice.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::int64_t now()
{
    FILETIME time;
    GetSystemTimePreciseAsFileTime(&time);
    const std::int64_t ticks = (std::int64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - 116444736000000000LL) * 100;
}

// The floor program's click, 10 ms of a 1 kHz square wave at half scale, fed as a player's
// feed hands its sound.
class Click final : public sound::Feeder {
public:
    Piece Fill(char* to, qint64 frames) override
    {
        const qint64 count = std::min(frames, kFrames - frame_);
        auto* samples = reinterpret_cast<std::int16_t*>(to);
        for (qint64 i = 0; i < count; ++i)
            samples[2 * i] = samples[2 * i + 1] = ((frame_ + i) / 22) % 2 ? -16384 : 16384;
        const Piece piece{count, sound::nsOf(frame_)};
        frame_ += count;
        return piece;
    }
    void MoveTo(quint64 ns) override { frame_ = sound::framesOf(qint64(ns)); }

private:
    static constexpr qint64 kFrames = 441;
    qint64 frame_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 10;
    const int spacingMs = argc > 2 ? std::atoi(argv[2]) : 400;
    Click click;
    sound::wasapi::Mix mix;
    sound::wasapi::Voice voice(click);
    mix.Add(voice);
    {
        sound::wasapi::RenderStream stream([&](std::int16_t* into, std::int64_t frames) { mix.Fill(into, frames); },
                                           [](const std::string& what) {
                                               std::fprintf(stderr, "%lld %s\n", static_cast<long long>(now()), what.c_str());
                                           });
        Sleep(1000);
        for (int i = 0; i < clicks; ++i) {
            const std::int64_t at = now();
            voice.Start(0);
            std::printf("press %lld\n", static_cast<long long>(at));
            std::fflush(stdout);
            Sleep(DWORD(spacingMs + 7 * (i % 5)));
        }
        std::printf("opens %d\n", stream.Opens());
    }
    mix.Remove(voice);
    return 0;
}
