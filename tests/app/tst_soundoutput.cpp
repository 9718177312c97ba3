// What the operator hears, on a real sound server: a private PulseAudio with a null sink whose
// monitor this test records. After the window has sat idle, every cue starts within 100 ms of
// its press, and the roll music loops without a seam while the machine is busy.

#include "support/MainWindowDriver.h"
#include "support/MessageScript.h"
#include "support/PrivatePulse.h"
#include "support/SinkRecorder.h"
#include "support/TestEnvironment.h"

#include "app/FrmSpU.h"
#include "controls/NumberEdit.h"
#include "sound/Engine.h"

#include <QProcess>
#include <QTest>

using namespace std::chrono;
using bingotest::MainWindowDriver;
using bingotest::SteadyTime;

namespace {

constexpr milliseconds kIdle{30000};
constexpr milliseconds kCueDeadline{100};
constexpr milliseconds kLoopGapLimit{5};
std::vector<float> decoded(const char* file)
{
    return bingotest::DecodeSound(QStringLiteral(BINGO_BUILD_DIR "/tests/") + file);
}

// Two processes that keep both cores busy beside the program.
class Load {
public:
    Load()
    {
        for (QProcess& p : hogs_)
            p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    }
    ~Load()
    {
        for (QProcess& p : hogs_) {
            p.kill();
            p.waitForFinished();
        }
    }

private:
    QProcess hogs_[2];
};

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT

    std::unique_ptr<bingotest::PrivatePulse> pulse;

    struct Cue {
        const char* what;
        const char* file;
        SteadyTime pressed;
    };

    // Clicks the button and notes the moment.
    static SteadyTime press(const MainWindowDriver& d, const char* button)
    {
        const SteadyTime at = steady_clock::now();
        d.click(button);
        return at;
    }

private slots:
    void initTestCase()
    {
        pulse = std::make_unique<bingotest::PrivatePulse>();
        QVERIFY2(pulse->Running(), qPrintable(pulse->Error()));
    }
    void cleanupTestCase() { pulse.reset(); }

    void everyCueOnTimeAndTheLoopWithoutASeam()
    {
        bingotest::FreshStart(5);
        bingotest::MessageScript msgs;
        bingotest::SinkRecorder recording(bingotest::PrivatePulse::Monitor());
        QVERIFY(recording.Recording());
        MainWindowDriver d;
        sound::StartEngine();   // as the program does once its window is on the screen
        QVERIFY(!sound::WaitEngine().sink.isEmpty());
        d.edit("nedtPar")->SetValue(1);
        QTest::qWait(int(kIdle.count()));
        d.newGame(30);

        std::vector<Cue> cues;
        SteadyTime rollStart;
        {
            Load busy;
            QTest::qWait(500);
            rollStart = press(d, "bbtnStart");
            cues.push_back({"first roll music", "start.mp3", rollStart});
            QTest::qWait(7000);   // two loop boundaries
            cues.push_back({"first stop sound", "pause.mp3", press(d, "bbtnEnd")});
        }
        QTest::qWait(2000);
        cues.push_back({"second roll music", "start.mp3", press(d, "bbtnStart")});
        QTest::qWait(1000);
        cues.push_back({"second stop sound", "pause.mp3", press(d, "bbtnEnd")});
        QTest::qWait(2000);

        d.edit("nedtPar")->SetValue(99);
        d.chanceAnswer = [](app::TFrmSp* dialog) {
            QTest::qWait(2000);
            MainWindowDriver::choose(dialog, dialog->NOLST().section(u',', 0, 0).toInt());
        };
        press(d, "bbtnStart");
        QTest::qWait(1000);
        const SteadyTime chance = press(d, "bbtnEnd");
        QCOMPARE(d.chanceDialogs, 1);
        cues.push_back({"chance stop sound", "pause.mp3", chance});
        cues.push_back({"chance sound", "setok.mp3", chance});
        cues.push_back({"chance dialog's chime", "hit.mp3", chance});
        QTest::qWait(500);
        recording.Stop();
        QVERIFY(msgs.Errors().isEmpty());

        // Cues pressed at the same moment are looked for together.
        QStringList late;
        for (std::size_t i = 0; i < cues.size();) {
            std::size_t j = i;
            std::vector<std::vector<float>> sounds;
            for (; j < cues.size() && cues[j].pressed == cues[i].pressed; ++j)
                sounds.push_back(decoded(cues[j].file));
            const auto heard = recording.FindTogether(sounds, cues[i].pressed - 20ms, cues[i].pressed + 1000ms);
            for (std::size_t k = i; k < j; ++k) {
                const auto after = heard[k - i] ? duration_cast<milliseconds>(*heard[k - i] - cues[k].pressed) : 1000ms;
                qInfo("%s: heard %lld ms after the press", cues[k].what, qlonglong(after.count()));
                if (after > kCueDeadline)
                    late << QString::fromLatin1(cues[k].what);
            }
            i = j;
        }

        // The music's start comes again exactly one length after the last, twice.
        const std::vector<float> music = decoded("start.mp3");
        const auto length = nanoseconds(std::int64_t(music.size()) * 1'000'000'000 / bingotest::kSoundRate);
        const auto first = recording.Find(music, rollStart - 20ms, rollStart + 1000ms);
        for (int boundary = 1; boundary <= 2; ++boundary) {
            QVERIFY(first);
            const SteadyTime due = *first + boundary * length;
            const auto again = recording.Find(music, due - 20ms, due + 500ms);
            QVERIFY(again);
            const auto gap = duration_cast<microseconds>(*again - due);
            qInfo("loop boundary %d: gap %.1f ms", boundary, gap.count() / 1000.0);
            QVERIFY(gap <= kLoopGapLimit);
        }
        QVERIFY2(late.isEmpty(), qPrintable(late.join(u", ")));
    }
};

BINGO_TEST_MAIN(TestSoundOutput)
#include "tst_soundoutput.moc"
