// Finding the cues in a recording, without a sound server: the program's own sounds placed at
// known moments and levels in a made recording with noise, some over others, some beginning
// together, and looked for as the audio lane looks for them (support/SoundSearch).

#include "tests/support/SinkRecorder.h"
#include "tests/support/SoundSearch.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTest>

#include <cmath>
#include <random>

using bingotest::kSoundRate;

namespace {

constexpr std::size_t kSecond = kSoundRate;

struct Placed {
    QString file;
    double at;     // seconds into the recording
    float gain;
};

// A sound to look for, its window (seconds), and where it must be found: nothing for "not".
struct Sought {
    QString file;
    double from;
    double to;
    std::optional<double> at;
};

std::vector<float> sound(const QString& file)
{
    return bingotest::DecodeSound(QCoreApplication::applicationDirPath() + u'/' + file);
}

std::size_t index(double seconds)
{
    return std::size_t(seconds * kSecond + 0.5);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Placed>)
Q_DECLARE_METATYPE(std::vector<Sought>)

class TestSoundSearch : public QObject {
    Q_OBJECT

private slots:
    void soundsFoundWhereTheyBegin_data()
    {
        QTest::addColumn<std::vector<Placed>>("placed");
        QTest::addColumn<float>("noise");
        QTest::addColumn<std::vector<Sought>>("sought");
        const QString music = QStringLiteral("start.mp3"), stop = QStringLiteral("pause.mp3");
        const QString chance = QStringLiteral("setok.mp3"), chime = QStringLiteral("hit.mp3");
        QTest::newRow("alone, in noise") << std::vector<Placed>{{stop, 1.2345, 0.4f}} << 0.05f
                                         << std::vector<Sought>{{stop, 1.0, 2.2, 1.2345}};
        QTest::newRow("quiet, in noise") << std::vector<Placed>{{stop, 2.0001, 0.1f}} << 0.01f
                                         << std::vector<Sought>{{stop, 1.9, 3.0, 2.0001}};
        QTest::newRow("absent") << std::vector<Placed>{} << 0.05f
                                << std::vector<Sought>{{stop, 0.5, 3.0, std::nullopt}};
        QTest::newRow("after its window") << std::vector<Placed>{{stop, 2.5, 0.4f}} << 0.01f
                                          << std::vector<Sought>{{stop, 0.5, 2.3, std::nullopt}};
        // The stop sound over the music, which goes on beneath it.
        QTest::newRow("over the music") << std::vector<Placed>{{music, 0.3, 0.2f}, {stop, 1.3, 0.4f}} << 0.02f
                                        << std::vector<Sought>{{music, 0.2, 1.3, 0.3}, {stop, 1.2, 2.3, 1.3}};
        // A draw that becomes a chance: three sounds from the same press, not equally loud.
        QTest::newRow("three together")
            << std::vector<Placed>{{stop, 1.0, 0.4f}, {chance, 1.0021, 0.3f}, {chime, 1.0105, 0.5f}} << 0.02f
            << std::vector<Sought>{{stop, 0.9, 2.0, 1.0}, {chance, 0.9, 2.0, 1.0021}, {chime, 0.9, 2.0, 1.0105}};
        QTest::newRow("two together, one not played")
            << std::vector<Placed>{{stop, 1.0, 0.4f}, {chime, 1.0, 0.4f}} << 0.02f
            << std::vector<Sought>{{stop, 0.9, 2.0, 1.0}, {chance, 0.9, 2.0, std::nullopt}, {chime, 0.9, 2.0, 1.0}};
    }

    void soundsFoundWhereTheyBegin()
    {
        QFETCH(std::vector<Placed>, placed);
        QFETCH(float, noise);
        QFETCH(std::vector<Sought>, sought);
        std::vector<float> recording(6 * kSecond);
        std::mt19937 random(31);
        std::normal_distribution<float> hiss(0.0f, noise);
        for (float& v : recording)
            v = hiss(random);
        for (const Placed& p : placed) {
            const std::vector<float> s = sound(p.file);
            QVERIFY2(!s.empty(), qPrintable(p.file));
            for (std::size_t k = 0; k < s.size() && index(p.at) + k < recording.size(); ++k)
                recording[index(p.at) + k] += p.gain * s[k];
        }
        // Sounds with the same window are looked for together, as the cues of one press are.
        for (std::size_t i = 0; i < sought.size();) {
            std::size_t j = i;
            std::vector<std::vector<float>> sounds;
            for (; j < sought.size() && sought[j].from == sought[i].from && sought[j].to == sought[i].to; ++j)
                sounds.push_back(sound(sought[j].file));
            const auto found = bingotest::FindTogether(recording, sounds, index(sought[i].from), index(sought[i].to));
            for (std::size_t k = i; k < j; ++k) {
                const QString what = sought[k].file;
                if (!sought[k].at) {
                    QVERIFY2(!found[k - i], qPrintable(what + QStringLiteral(" found, though not played there")));
                    continue;
                }
                QVERIFY2(found[k - i], qPrintable(what + QStringLiteral(" not found")));
                // Within two samples: the same waveform matches where it was laid.
                const auto off = qint64(*found[k - i]) - qint64(index(*sought[k].at));
                QVERIFY2(std::abs(off) <= 2, qPrintable(QStringLiteral("%1 found %2 samples away").arg(what).arg(off)));
            }
            i = j;
        }
    }

    // The FFT's answer is the exact search's: every lag of a range scored in double precision,
    // over the stop sound's start and over the music alone (a weak, partial match).
    void sameAsTheExactSearch()
    {
        const std::vector<float> music = sound(QStringLiteral("start.mp3")), stop = sound(QStringLiteral("pause.mp3"));
        std::vector<float> recording(3 * kSecond);
        std::mt19937 random(7);
        std::normal_distribution<float> hiss(0.0f, 0.02f);
        for (std::size_t k = 0; k < recording.size(); ++k)
            recording[k] = hiss(random) + (k < music.size() ? 0.3f * music[k] : 0.0f)
                           + (k >= index(1.0) && k - index(1.0) < stop.size() ? 0.3f * stop[k - index(1.0)] : 0.0f);
        const std::size_t n = std::min(stop.size(), kSecond / 2);
        for (const auto& [first, last] : {std::pair(index(0.98), index(1.02)), std::pair(index(2.0), index(2.03))}) {
            bingotest::SoundMatch exact;
            for (std::size_t lag = first; lag <= last; ++lag) {
                double dot = 0, energy = 0, stopEnergy = 0;
                for (std::size_t k = 0; k < n; ++k) {
                    dot += double(recording[lag + k]) * stop[k];
                    energy += double(recording[lag + k]) * recording[lag + k];
                    stopEnergy += double(stop[k]) * stop[k];
                }
                if (const double score = dot / std::sqrt(energy * stopEnergy); score > exact.score)
                    exact = {lag, score};
            }
            const bingotest::SoundMatch fast = bingotest::BestMatch(recording, stop, first, last);
            QCOMPARE(fast.at, exact.at);
            QVERIFY2(std::abs(fast.score - exact.score) < 1e-9, qPrintable(QString::number(fast.score - exact.score)));
        }
    }

    // A range past the recording's end, or too short for the sound, finds nothing.
    void nothingToCompare()
    {
        const std::vector<float> stop = sound(QStringLiteral("pause.mp3"));
        std::vector<float> recording(stop.begin(), stop.end());
        QCOMPARE(bingotest::BestMatch(recording, stop, recording.size(), recording.size() + kSecond).score, 0.0);
        QCOMPARE(bingotest::BestMatch(std::vector<float>(100, 0.5f), stop, 0, kSecond).score, 0.0);
        QCOMPARE(bingotest::BestMatch(std::vector<float>(2 * kSecond, 0.0f), stop, 0, kSecond).score, 0.0);
        const bingotest::SoundMatch itself = bingotest::BestMatch(recording, stop, 0, kSecond);
        QCOMPARE(itself.at, std::size_t(0));
        QVERIFY(itself.score > 0.999);
    }
};

BINGO_TEST_MAIN(TestSoundSearch)
#include "tst_soundsearch.moc"
