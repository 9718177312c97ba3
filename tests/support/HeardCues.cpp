#include "support/HeardCues.h"

#include "support/MainWindowDriver.h"
#include "support/MessageScript.h"
#include "support/SinkRecorder.h"

#include "app/FrmSpU.h"
#include "controls/NumberEdit.h"
#include "sound/Engine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace bingotest {

namespace {

using namespace std::chrono;

std::vector<float> decoded(const QString& file)
{
    return DecodeSound(QCoreApplication::applicationDirPath() + u'/' + file);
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

struct Cue {
    QString what;
    QString file;
    bool first;
    SteadyTime pressed;
};

SteadyTime press(const MainWindowDriver& d, const char* button)
{
    const SteadyTime at = steady_clock::now();
    d.click(button);
    return at;
}

} // namespace

HeardRun ListenToTheCues(const QString& monitor, milliseconds idle)
{
    HeardRun run;
    FreshStart(5);
    MessageScript msgs;
    SinkRecorder recording(monitor);
    run.recorded = recording.Recording();
    if (!run.recorded)
        return run;
    MainWindowDriver d;
    sound::StartEngine();   // as the program does once its window is on the screen
    d.edit("nedtPar")->SetValue(1);
    QTest::qWait(int(idle.count()));
    d.newGame(30);

    std::vector<Cue> cues;
    const QString music = QStringLiteral("start.mp3"), stop = QStringLiteral("pause.mp3");
    SteadyTime rollStart;
    {
        Load busy;
        QTest::qWait(500);
        rollStart = press(d, "bbtnStart");
        cues.push_back({QStringLiteral("roll music"), music, true, rollStart});
        QTest::qWait(7000);   // two loop boundaries
        cues.push_back({QStringLiteral("stop sound"), stop, true, press(d, "bbtnEnd")});
    }
    QTest::qWait(2000);
    cues.push_back({QStringLiteral("roll music"), music, false, press(d, "bbtnStart")});
    QTest::qWait(1000);
    cues.push_back({QStringLiteral("stop sound"), stop, false, press(d, "bbtnEnd")});
    QTest::qWait(2000);

    d.edit("nedtPar")->SetValue(99);
    d.chanceAnswer = [](app::TFrmSp* dialog) {
        QTest::qWait(2000);
        MainWindowDriver::choose(dialog, dialog->NOLST().section(u',', 0, 0).toInt());
    };
    press(d, "bbtnStart");
    QTest::qWait(1000);
    const SteadyTime chance = press(d, "bbtnEnd");
    cues.push_back({QStringLiteral("stop sound at a chance"), stop, false, chance});
    cues.push_back({QStringLiteral("chance sound"), QStringLiteral("setok.mp3"), true, chance});
    cues.push_back({QStringLiteral("chance dialog's chime"), QStringLiteral("hit.mp3"), true, chance});
    QTest::qWait(500);
    recording.Stop();
    run.chanceDialogs = d.chanceDialogs;
    run.errors = msgs.Errors();

    // Cues pressed at the same moment are looked for together.
    for (std::size_t i = 0; i < cues.size();) {
        std::size_t j = i;
        std::vector<std::vector<float>> sounds;
        for (; j < cues.size() && cues[j].pressed == cues[i].pressed; ++j)
            sounds.push_back(decoded(cues[j].file));
        const auto heard = recording.FindTogether(sounds, cues[i].pressed - 20ms, cues[i].pressed + 1000ms);
        for (std::size_t k = i; k < j; ++k) {
            HeardCue cue{cues[k].what, cues[k].first, std::nullopt};
            if (heard[k - i])
                cue.after = duration_cast<microseconds>(*heard[k - i] - cues[k].pressed);
            run.cues.push_back(cue);
        }
        i = j;
    }

    // The music's start comes again exactly one length after the last, twice.
    const std::vector<float> loop = decoded(music);
    const auto length = nanoseconds(std::int64_t(loop.size()) * 1'000'000'000 / kSoundRate);
    const auto first = recording.Find(loop, rollStart - 20ms, rollStart + 1000ms);
    for (int boundary = 1; boundary <= 2; ++boundary) {
        std::optional<microseconds> gap;
        if (first) {
            const SteadyTime due = *first + boundary * length;
            if (const auto again = recording.Find(loop, due - 20ms, due + 500ms))
                gap = duration_cast<microseconds>(*again - due);
        }
        run.loopGaps.push_back(gap);
    }
    return run;
}

} // namespace bingotest
