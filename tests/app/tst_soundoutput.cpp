// What the operator hears, on a real sound server: a private PulseAudio with a null sink whose
// monitor this test records. After the window has sat idle, every cue starts within 100 ms of
// its press, and the roll music loops without a seam while the machine is busy.

#include "support/HeardCues.h"
#include "support/PrivatePulse.h"
#include "support/TestEnvironment.h"

#include "app/Startup.h"

#include <QStandardPaths>
#include <QTest>

using namespace std::chrono;

namespace {

#ifdef __SANITIZE_ADDRESS__
// The sanitized build runs several times slower: there, what is heard is checked, not when.
constexpr bool kTimed = false;
#else
constexpr bool kTimed = true;
#endif

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::PrepareApplication(); }

    void everyCueOnTimeAndTheLoopWithoutASeam()
    {
        // A machine whose sound server is PipeWire has no PulseAudio to start, and gets none.
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            QSKIP("skipped: this machine's sound server is PipeWire, and the lane runs on PulseAudio alone");
        const bingotest::PrivatePulse pulse;
        QVERIFY2(pulse.Running(), qPrintable(pulse.Error()));
        const bingotest::HeardRun run = bingotest::ListenToTheCues(bingotest::PrivatePulse::Monitor(), 30s);
        QVERIFY(run.recorded);
        QCOMPARE(run.errors, QStringList());
        QCOMPARE(run.chanceDialogs, 1);

        QStringList late;
        for (const bingotest::HeardCue& cue : run.cues) {
            const QString what = (cue.first ? QStringLiteral("first ") : QStringLiteral("later ")) + cue.what;
            if (cue.after)
                qInfo("%s: heard %.1f ms after the press", qPrintable(what), cue.after->count() / 1000.0);
            if (!cue.after || (kTimed && *cue.after > 100ms))
                late << what;
        }
        QVERIFY2(late.isEmpty(), qPrintable(QStringLiteral("late or unheard: ") + late.join(u", ")));

        QCOMPARE(run.loopGaps.size(), std::size_t(2));
        for (const auto& gap : run.loopGaps) {
            QVERIFY2(gap, "the music's start did not come again");
            qInfo("loop boundary: %.1f ms later than seamless", gap->count() / 1000.0);
            QVERIFY(!kTimed || abs(*gap) <= 5ms);
        }
    }
};

BINGO_TEST_MAIN(TestSoundOutput)
#include "tst_soundoutput.moc"
