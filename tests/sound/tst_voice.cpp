// The sounds of the Windows stream as its render thread hands them out: a play begun between
// two fills starts at the next one, the end is reported ahead, a Continue in time follows the
// last frame without a gap, and the place read is the one heard. Logic only: the stream itself
// is tested under Wine (tests/windows).

#include "sound/wasapi/Mix.h"
#include "sound/wasapi/Voice.h"

#include <QObject>
#include <QTest>
#include <vector>

using sound::wasapi::Mix;
using sound::wasapi::Voice;

namespace {

// A sound whose left sample is its frame number + 1 and right its negative, so every frame
// heard tells which it was.
std::vector<std::int16_t> counting(qint64 frames)
{
    std::vector<std::int16_t> samples;
    for (qint64 i = 0; i < frames; ++i) {
        samples.push_back(std::int16_t(i + 1));
        samples.push_back(std::int16_t(-(i + 1)));
    }
    return samples;
}

// The left samples of the next `frames` frames the stream asks for.
std::vector<int> take(Mix& mix, qint64 frames)
{
    std::vector<std::int16_t> out(std::size_t(frames * 2));
    mix.Fill(out.data(), frames);
    std::vector<int> left;
    for (qint64 i = 0; i < frames; ++i)
        left.push_back(out[std::size_t(2 * i)]);
    return left;
}

} // namespace

class TestVoice : public QObject {
    Q_OBJECT

private slots:
    void silentUntilStartedThenFromThePlace()
    {
        const auto samples = counting(20000);
        Mix mix;
        Voice voice(samples.data(), 20000, [](unsigned) {});
        mix.Add(voice);
        QCOMPARE(take(mix, 3), (std::vector<int>{0, 0, 0}));
        voice.Start(100);
        QCOMPARE(take(mix, 3), (std::vector<int>{101, 102, 103}));
        voice.Halt();
        QCOMPARE(take(mix, 2), (std::vector<int>{0, 0}));
        mix.Remove(voice);
    }

    // The end is told while a lead is left to hand, once; a Continue then goes on from the
    // first frame right after the last, with no frame of silence between.
    void continueInTimeHasNoGap()
    {
        const qint64 frames = Voice::kLeadFrames + 1000;
        const auto samples = counting(frames);
        Mix mix;
        std::vector<unsigned> ended;
        Voice voice(samples.data(), frames, [&](unsigned run) { ended.push_back(run); });
        mix.Add(voice);
        voice.Start(0);
        take(mix, 999);
        QVERIFY(ended.empty());
        take(mix, 1);
        QCOMPARE(ended, std::vector<unsigned>{voice.Run()});
        take(mix, 100);
        QCOMPARE(ended.size(), std::size_t(1));
        voice.Continue();
        const std::vector<int> across = take(mix, Voice::kLeadFrames - 100 + 5);
        QCOMPARE(std::vector<int>(across.end() - 7, across.end()), (std::vector<int>{int(frames) - 1, int(frames), 1, 2, 3, 4, 5}));
        mix.Remove(voice);
    }

    // Without a Continue the sound ends after its last frame; a Continue then starts it at once.
    void endsThenContinueStartsAtOnce()
    {
        const auto samples = counting(10);
        Mix mix;
        int ended = 0;
        Voice voice(samples.data(), 10, [&](unsigned) { ++ended; });
        mix.Add(voice);
        voice.Start(7);
        QCOMPARE(take(mix, 5), (std::vector<int>{8, 9, 10, 0, 0}));
        QCOMPARE(ended, 1);
        voice.Continue();
        QCOMPARE(take(mix, 3), (std::vector<int>{1, 2, 3}));
        mix.Remove(voice);
    }

    // An end reported before a Start arrives with the former run's number.
    void aLateEndIsOfTheFormerRun()
    {
        const auto samples = counting(10);
        Mix mix;
        std::vector<unsigned> ended;
        Voice voice(samples.data(), 10, [&](unsigned run) { ended.push_back(run); });
        mix.Add(voice);
        voice.Start(0);
        take(mix, 1);
        QCOMPARE(ended.size(), std::size_t(1));
        voice.Start(0);
        QVERIFY(ended.front() != voice.Run());
        mix.Remove(voice);
    }

    // Two sounds at once are summed and clipped to 16 bits.
    void voicesSumAndClip()
    {
        const std::vector<std::int16_t> loud(20, 30000);
        const auto small = counting(10);
        Mix mix;
        Voice a(loud.data(), 10, [](unsigned) {});
        Voice b(loud.data(), 10, [](unsigned) {});
        Voice c(small.data(), 10, [](unsigned) {});
        mix.Add(c);
        c.Start(0);
        QCOMPARE(take(mix, 2), (std::vector<int>{1, 2}));
        mix.Add(a);
        mix.Add(b);
        a.Start(0);
        b.Start(0);
        QCOMPARE(take(mix, 2), (std::vector<int>{32767, 32767}));
        mix.Remove(a);
        mix.Remove(b);
        QCOMPARE(take(mix, 2), (std::vector<int>{5, 6}));
        mix.Remove(c);
    }

    // The place read is the frame the stream hears, never what was handed ahead of it.
    void heardIsWhatTheStreamHears()
    {
        const auto samples = counting(50000);
        Mix mix;
        Voice voice(samples.data(), 50000, [](unsigned) {});
        mix.Add(voice);
        take(mix, 441);   // silence before the play
        voice.Start(1000);
        QCOMPARE(voice.Heard(0), qint64(1000));
        take(mix, 441 * 3);
        QCOMPARE(voice.Heard(441), qint64(1000));
        QCOMPARE(voice.Heard(441 * 2), qint64(1441));
        QCOMPARE(voice.Heard(441 * 10), qint64(1000 + 441 * 3));
        mix.Remove(voice);
    }
};

QTEST_GUILESS_MAIN(TestVoice)
#include "tst_voice.moc"
