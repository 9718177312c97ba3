#include "tests/support/HeardCues.h"

#include "tests/support/MainWindowDriver.h"
#include "tests/support/MessageScript.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/SinkRecorder.h"
#include "tests/support/TiedProcess.h"

#include "app/FrmSpU.h"
#include "controls/NumberEdit.h"
#include "sound/Engine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace bingotest {

namespace {

using namespace std::chrono;

const QString kMusic = QStringLiteral("start.mp3");
const QString kStop = QStringLiteral("pause.mp3");

std::vector<float> decoded(const QString& file)
{
    return DecodeSound(QCoreApplication::applicationDirPath() + u'/' + file);
}

// Two processes that keep both cores busy beside the program.
class Load {
public:
    Load()
    {
        for (QProcess& p : hogs_) {
            TieToThisProcess(p);
            p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        }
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
    std::size_t recorder;
    bool silent;
};

// One scene: the window, the recorders of the sinks that matter, the cues pressed.
class Listening {
public:
    explicit Listening(PrivateSoundServer& server) : server_(server)
    {
        FreshStart(5);
        d_ = std::make_unique<MainWindowDriver>();
        sound::StartEngine();   // as the program does once its window is on the screen
        d_->edit("nedtPar")->SetValue(1);
    }

    MainWindowDriver& d() { return *d_; }
    PrivateSoundServer& server() { return server_; }

    // Begins recording a sink's monitor; its number.
    std::size_t record(const QString& sink = QStringLiteral("bingo"))
    {
        // A monitor's first second or two may never arrive: the scene goes on once it hears. A
        // recorder that hears nothing at all is made once more: on PipeWire, one made just as
        // WirePlumber starts has once stayed unlinked.
        std::unique_ptr<SinkRecorder> recorder;
        for (int attempt = 0; attempt < 2; ++attempt) {
            recorder = std::make_unique<SinkRecorder>(PrivateSoundServer::Monitor(sink));
            if (recorder->Recording() && recorder->WaitUntilLive())
                break;
            if (attempt == 1) {
                // Nothing at all, or samples stamped far from now (a monitor's time stamps gone astray).
                const std::optional<milliseconds> lag = recorder->Lag();
                run_.trouble = (lag ? QStringLiteral("the recording of %1 lies %2 ms behind now").arg(sink).arg(lag->count())
                                    : QStringLiteral("nothing recorded from ") + sink)
                               + server_.Exited();
                run_.recorderDeaf = true;
            }
        }
        recorders_.push_back(std::move(recorder));
        return recorders_.size() - 1;
    }

    // `opensDialog`: the press returns once the chance dialog it opens is answered.
    SteadyTime press(const char* button, bool opensDialog = false)
    {
        const SteadyTime at = steady_clock::now();
        d_->click(button);
        if (!opensDialog)
            run_.longestPress = std::max(run_.longestPress, duration_cast<milliseconds>(steady_clock::now() - at));
        return at;
    }

    void cue(const QString& what, const QString& file, bool first, SteadyTime at, std::size_t recorder = 0,
             bool silent = false)
    {
        cues_.push_back({what, file, first, at, recorder, silent});
    }

    // Presses "スタート" and "ストップ" with the music heard in between; both are cues.
    void rollAndStop(bool first, int rollMs = 1000, std::size_t recorder = 0, bool silent = false)
    {
        cue(QStringLiteral("roll music"), kMusic, first, press("bbtnStart"), recorder, silent);
        QTest::qWait(rollMs);
        cue(QStringLiteral("stop sound"), kStop, first, press("bbtnEnd"), recorder, silent);
        QTest::qWait(1500);
    }

    // A draw that becomes a chance: the stop sound, the chance sound and the dialog's chime
    // start at the same press.
    void chance(bool first)
    {
        d_->edit("nedtPar")->SetValue(99);
        d_->chanceAnswer = [](app::TFrmSp* dialog) {
            QTest::qWait(2000);
            MainWindowDriver::choose(dialog, dialog->NOLST().section(u',', 0, 0).toInt());
        };
        press("bbtnStart");
        QTest::qWait(500);
        const SteadyTime at = press("bbtnEnd", true);
        cue(QStringLiteral("stop sound at a chance"), kStop, false, at);
        cue(QStringLiteral("chance sound"), QStringLiteral("setok.mp3"), first, at);
        cue(QStringLiteral("chance dialog's chime"), QStringLiteral("hit.mp3"), first, at);
        QTest::qWait(500);
        d_->edit("nedtPar")->SetValue(1);
    }

    // Where the music's start is heard again between two moments.
    std::optional<milliseconds> musicAgain(SteadyTime from, milliseconds within, std::size_t recorder)
    {
        settle();
        const auto heard = recorders_[recorder]->Find(decoded(kMusic), from, from + within);
        if (!heard)
            return std::nullopt;
        return duration_cast<milliseconds>(*heard - from);
    }

    void loopGaps(SteadyTime rollStart)
    {
        settle();
        const std::vector<float> loop = decoded(kMusic);
        const auto length = nanoseconds(std::int64_t(loop.size()) * 1'000'000'000 / kSoundRate);
        const auto first = recorders_[0]->Find(loop, rollStart - 100ms, rollStart + 1000ms);
        for (int boundary = 1; boundary <= 2; ++boundary) {
            std::optional<microseconds> gap;
            if (first) {
                const SteadyTime due = *first + boundary * length;
                if (const auto again = recorders_[0]->Find(loop, due - 20ms, due + 500ms))
                    gap = duration_cast<microseconds>(*again - due);
            }
            run_.loopGaps.push_back(gap);
        }
    }

    HeardRun result()
    {
        settle();
        run_.recorded = !recorders_.empty() && std::all_of(recorders_.begin(), recorders_.end(),
                                                             [](const auto& r) { return !r->Samples().empty(); });
        run_.chanceDialogs = d_->chanceDialogs;
        run_.errors = msgs_.Errors();
        // Cues pressed at the same moment are looked for together. The window opens 100 ms
        // before the press: a monitor's time stamps may read a little early.
        for (std::size_t i = 0; i < cues_.size();) {
            std::size_t j = i;
            std::vector<std::vector<float>> sounds;
            for (; j < cues_.size() && cues_[j].pressed == cues_[i].pressed && cues_[j].recorder == cues_[i].recorder; ++j)
                sounds.push_back(decoded(cues_[j].file));
            SteadyTime to = cues_[i].pressed + 1000ms;
            if (cues_[i].silent)   // a silent cue must not come later either
                to = j < cues_.size() ? cues_[j].pressed - 20ms : steady_clock::now();
            const auto heard = recorders_[cues_[i].recorder]->FindTogether(sounds, cues_[i].pressed - 100ms, to);
            for (std::size_t k = i; k < j; ++k) {
                HeardCue cue{cues_[k].what, cues_[k].first, std::nullopt, cues_[k].silent, cues_[k].pressed};
                if (heard[k - i])
                    cue.after = duration_cast<microseconds>(*heard[k - i] - cues_[k].pressed);
                run_.cues.push_back(cue);
            }
            i = j;
        }
        return run_;
    }

    HeardRun& run() { return run_; }

private:
    // The recordings end once the scene is over.
    void settle()
    {
        if (settled_)
            return;
        settled_ = true;
        QTest::qWait(300);
        for (auto& r : recorders_)
            r->Stop();
    }

    PrivateSoundServer& server_;
    MessageScript msgs_;
    std::unique_ptr<MainWindowDriver> d_;
    std::vector<std::unique_ptr<SinkRecorder>> recorders_;
    std::vector<Cue> cues_;
    HeardRun run_;
    bool settled_ = false;
};

} // namespace

HeardRun ListenToTheCues(PrivateSoundServer& server, Scene scene, milliseconds idle)
{
    Listening l(server);
    auto& d = l.d();
    // The operator's pace between one thing and the next.
    const auto pause = [] { QTest::qWait(500); };
    // A new game, and a second output plugged in and made the default; both recorded.
    const auto secondOutputMadeDefault = [&] {
        pause();
        d.newGame(30);
        if (!server.AddSink(QStringLiteral("bingo2")) || !server.SetDefaultSink(QStringLiteral("bingo2")))
            l.run().trouble = QStringLiteral("no second output");
        l.record(QStringLiteral("bingo2"));
        l.record(QStringLiteral("bingo"));
        pause();
    };
    switch (scene) {
    case Scene::FirstAfterIdle:
        l.record();
        QTest::qWait(int(idle.count()));
        d.newGame(30);
        l.rollAndStop(true);
        l.chance(true);
        break;
    case Scene::LaterCues:
        l.record();
        pause();
        d.newGame(30);
        l.rollAndStop(true);
        l.rollAndStop(false);
        l.chance(true);
        l.chance(false);
        break;
    case Scene::LoopUnderLoad: {
        l.record();
        pause();
        d.newGame(30);
        SteadyTime rollStart;
        {
            Load busy;
            pause();
            rollStart = l.press("bbtnStart");
            l.cue(QStringLiteral("roll music"), kMusic, true, rollStart);
            QTest::qWait(7000);   // two loop boundaries
            l.cue(QStringLiteral("stop sound"), kStop, true, l.press("bbtnEnd"));
        }
        QTest::qWait(1500);
        l.loopGaps(rollStart);
        break;
    }
    case Scene::RestartedIdle:
        pause();
        d.newGame(30);
        if (!server.Restart())
            l.run().trouble = server.Error();
        l.record();
        pause();
        l.rollAndStop(true);
        l.rollAndStop(false);
        break;
    case Scene::RestartedMidRoll: {
        pause();
        d.newGame(30);
        l.press("bbtnStart");
        QTest::qWait(1000);
        if (!server.Restart())
            l.run().trouble = server.Error();
        const SteadyTime back = steady_clock::now();
        l.record();
        const SteadyTime heard = steady_clock::now();
        QTest::qWait(3500);   // a loop boundary
        l.cue(QStringLiteral("stop sound"), kStop, true, l.press("bbtnEnd"));
        QTest::qWait(1500);
        l.rollAndStop(false);
        if (const auto again = l.musicAgain(heard, 3500ms, 0))
            l.run().musicAgain = *again + duration_cast<milliseconds>(heard - back);
        break;
    }
    case Scene::NewDefaultOutput:
        secondOutputMadeDefault();
        {
            // Heard on the new default, and not on the former one.
            const SteadyTime at = l.press("bbtnStart");
            l.cue(QStringLiteral("roll music"), kMusic, true, at, 0);
            l.cue(QStringLiteral("roll music on the former output"), kMusic, true, at, 1, true);
            QTest::qWait(1000);
            l.cue(QStringLiteral("stop sound"), kStop, true, l.press("bbtnEnd"), 0);
            QTest::qWait(1500);
        }
        break;
    case Scene::OutputRemovedMidRoll: {
        secondOutputMadeDefault();
        l.cue(QStringLiteral("roll music"), kMusic, true, l.press("bbtnStart"), 0);
        QTest::qWait(1000);
        // Unplugged: the server falls back to the output that is left.
        if (!server.RemoveSink(QStringLiteral("bingo2")) || server.DefaultSink() != QStringLiteral("bingo"))
            l.run().trouble = QStringLiteral("the output was not removed, or the default did not fall back");
        const SteadyTime removed = steady_clock::now();
        QTest::qWait(3500);   // a loop boundary
        l.cue(QStringLiteral("stop sound"), kStop, true, l.press("bbtnEnd"), 1);
        QTest::qWait(1500);
        l.rollAndStop(false, 1000, 1);
        l.run().musicAgain = l.musicAgain(removed, 3500ms, 1);
        break;
    }
    case Scene::ServerGoneAWhile:
        pause();
        d.newGame(30);
        server.Stop();
        pause();
        l.rollAndStop(true, 1000, 0, true);
        QTest::qWait(1000);   // the stop sound has ended
        if (!server.Start())
            l.run().trouble = server.Error();
        l.record();
        pause();
        l.rollAndStop(false);
        break;
    case Scene::SessionManagerLate:
        pause();
        d.newGame(30);
        server.Stop();
        if (!server.Start(false))
            l.run().trouble = server.Error();
        pause();
        // Nothing can be recorded either: these presses only must not hang.
        l.press("bbtnStart");
        QTest::qWait(1000);
        l.press("bbtnEnd");
        QTest::qWait(1500);
        if (!server.StartSessionManager())
            l.run().trouble = server.Error();
        l.record();
        pause();
        l.rollAndStop(false);
        break;
    }
    return l.result();
}

} // namespace bingotest
