// A player's sound in the Windows stream's mix, as its render thread draws it: a play begun
// between two fills starts at the next one, the end is reported a lead ahead of its last frame,
// a Continue within the lead follows the last frame without a gap, sounds at once are summed
// and clipped, and the place read is the one heard. Logic only, with a counting feeder; the
// stream itself is heard under Wine (tests/windows).

#include "sound/Feeder.h"
#include "sound/PcmFormat.h"
#include "sound/wasapi/Mix.h"
#include "sound/wasapi/Voice.h"

#include <QObject>
#include <QTest>
#include <cstring>
#include <vector>

using sound::wasapi::Mix;
using sound::wasapi::Voice;

namespace {

// A sound whose left sample is its frame number + 1 (right: the negative), `frames` long, with
// the end and the going on from the start as a player's feed has them.
class Counting final : public sound::Feeder {
public:
    explicit Counting(qint64 frames, std::int16_t level = 0) : frames_(frames), level_(level) {}

    Piece Fill(char* to, qint64 frames) override
    {
        if (frame_ >= frames_ && goOn_) {
            goOn_ = false;
            frame_ = 0;
        }
        if (frame_ >= frames_) {
            if (!atEnd_)
                ++ended;
            atEnd_ = true;
            return {};
        }
        const qint64 count = std::min(frames, frames_ - frame_);
        auto* samples = reinterpret_cast<std::int16_t*>(to);
        for (qint64 i = 0; i < count; ++i) {
            samples[2 * i] = level_ ? level_ : std::int16_t(frame_ + i + 1);
            samples[2 * i + 1] = std::int16_t(-samples[2 * i]);
        }
        const Piece piece{count, pts_};
        frame_ += count;
        pts_ += sound::nsOf(count);
        return piece;
    }
    void MoveTo(quint64 ns) override
    {
        frame_ = sound::framesOf(qint64(ns));
        pts_ = qint64(ns);
        atEnd_ = goOn_ = false;
    }
    void GoOn()
    {
        atEnd_ = false;
        goOn_ = true;
    }

    int ended = 0;

private:
    qint64 frames_;
    std::int16_t level_;
    qint64 frame_ = 0;
    qint64 pts_ = 0;
    bool atEnd_ = false;
    bool goOn_ = false;
};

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
        Counting feed(20000);
        Mix mix;
        Voice voice(feed);
        mix.Add(voice);
        QCOMPARE(take(mix, 3), (std::vector<int>{0, 0, 0}));
        voice.Start(sound::nsOf(441));
        QCOMPARE(take(mix, 3), (std::vector<int>{442, 443, 444}));
        voice.Halt();
        QCOMPARE(take(mix, 2), (std::vector<int>{0, 0}));
        voice.Start(0);
        QCOMPARE(take(mix, 2), (std::vector<int>{1, 2}));
        mix.Remove(voice);
    }

    // The end is reported once the last piece is drawn, a lead before it is mixed; the start
    // follows the last frame with no frame of silence between.
    void continueWithinTheLeadHasNoGap()
    {
        const qint64 frames = 3 * Voice::kLeadFrames;
        Counting feed(frames);
        Mix mix;
        Voice voice(feed);
        mix.Add(voice);
        voice.Start(0);
        // A period of the engine at a time, until the end is reported.
        qint64 mixed = 0;
        while (feed.ended == 0 && mixed < frames) {
            take(mix, 441);
            mixed += 441;
        }
        QCOMPARE(feed.ended, 1);
        // Still to sound then: the lead, less at most the period just filled.
        QVERIFY2(frames - mixed >= Voice::kLeadFrames - 441, qPrintable(QString::number(frames - mixed)));
        take(mix, 441);
        QCOMPARE(feed.ended, 1);
        mixed += 441;
        feed.GoOn();
        const std::vector<int> across = take(mix, frames - mixed + 4);
        // (The counting samples wrap at 16 bits.)
        QCOMPARE(std::vector<int>(across.end() - 6, across.end()),
                 (std::vector<int>{std::int16_t(frames - 1), std::int16_t(frames), 1, 2, 3, 4}));
        mix.Remove(voice);
    }

    // Without a Continue the sound ends after its last frame.
    void endsAfterTheLastFrame()
    {
        Counting feed(444);
        Mix mix;
        Voice voice(feed);
        mix.Add(voice);
        voice.Start(sound::nsOf(441));
        QCOMPARE(take(mix, 5), (std::vector<int>{442, 443, 444, 0, 0}));
        QCOMPARE(feed.ended, 1);
        mix.Remove(voice);
    }

    void voicesSumAndClip()
    {
        Counting loudA(10, 30000), loudB(10, 30000), small(10);
        Mix mix;
        Voice a(loudA), b(loudB), c(small);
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

    // The place read is what the stream hears, never what was drawn or mixed ahead of it.
    void heardIsWhatTheStreamHears()
    {
        Counting feed(50000);
        Mix mix;
        Voice voice(feed);
        mix.Add(voice);
        take(mix, 441);   // silence before the play
        voice.Start(sound::nsOf(441 * 2));
        QVERIFY(!voice.HeardNs(441));
        take(mix, 441 * 3);
        QVERIFY(!voice.HeardNs(400));
        // To the nanosecond's rounding of each piece's time stamp.
        QVERIFY(qAbs(voice.HeardNs(441).value_or(-1) - 20'000'000) < 10);
        QVERIFY(qAbs(voice.HeardNs(441 * 2).value_or(-1) - 30'000'000) < 10);
        QVERIFY(qAbs(voice.HeardNs(441 * 10).value_or(-1) - 50'000'000) < 10);
        mix.Remove(voice);
    }
};

QTEST_GUILESS_MAIN(TestVoice)
#include "tst_voice.moc"
