// What the operator hears, on a real sound server of the kind the machine has: a private
// PulseAudio or PipeWire with null sinks whose monitors this test records. A table of the
// server's kind by the scenes a party meets. Each cue must be heard, in order, within 250 ms of
// its press: loose enough that a busy machine cannot fail it, tight enough to catch a cue that
// comes seconds late or never; the exact figures are printed, and measured by bench_sound.

#include "tests/support/HeardCues.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TestEnvironment.h"

#include "app/Startup.h"

#include <QTest>

using namespace std::chrono;
using bingotest::PrivateSoundServer;
using bingotest::Scene;
using bingotest::SoundServerKind;

namespace {

#ifdef __SANITIZE_ADDRESS__
// The sanitized build runs several times slower: there, what is heard and in what order is
// checked, not how soon (within the second a cue is looked for).
constexpr auto kHeardWithin = 1000ms;
#else
constexpr auto kHeardWithin = 250ms;
#endif

} // namespace

Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(SoundServerKind)

class TestSoundOutput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { app::PrepareApplication(); }

    void everyCueHeardInOrder_data()
    {
        QTest::addColumn<SoundServerKind>("kind");
        QTest::addColumn<Scene>("scene");
        const std::pair<const char*, Scene> scenes[] = {
            {"first cues after 30 s idle", Scene::FirstAfterIdle},
            {"later cues", Scene::LaterCues},
            {"loop across two boundaries under load", Scene::LoopUnderLoad},
            {"server restarted idle", Scene::RestartedIdle},
            {"server restarted mid-roll", Scene::RestartedMidRoll},
            {"a new default output", Scene::NewDefaultOutput},
            {"the output removed mid-roll", Scene::OutputRemovedMidRoll},
            {"no server for a while", Scene::ServerGoneAWhile},
            {"session manager late", Scene::SessionManagerLate},
        };
        for (SoundServerKind kind : {SoundServerKind::PulseAudio, SoundServerKind::PipeWire})
            for (const auto& [name, scene] : scenes)
                QTest::addRow("%s, %s", qPrintable(PrivateSoundServer::KindName(kind)), name) << kind << scene;
    }

    void everyCueHeardInOrder()
    {
        QFETCH(SoundServerKind, kind);
        QFETCH(Scene, scene);
        const std::optional<SoundServerKind> machine = PrivateSoundServer::MachineKind();
        QVERIFY2(machine, "this machine has no sound server installed (scripts/setup test installs one)");
        if (kind != *machine)
            QSKIP(qPrintable(QStringLiteral("this machine's sound server is %1").arg(PrivateSoundServer::KindName(*machine))));
        if (scene == Scene::SessionManagerLate && kind == SoundServerKind::PulseAudio)
            QSKIP("PulseAudio links streams itself: it has no session manager to be late");

        PrivateSoundServer server(kind);
        QVERIFY2(server.Running(), qPrintable(server.Error()));
        qInfo("server: %s", qPrintable(server.Name()));
        // BINGO_SOUND_IDLE_S shortens the idle window for a quick look; the lane waits 30 s.
        const int idleS = qEnvironmentVariableIntValue("BINGO_SOUND_IDLE_S");
        const bingotest::HeardRun run = bingotest::ListenToTheCues(server, scene, seconds(idleS > 0 ? idleS : 30));
        // A window that waits for the sound server freezes the party: a press may take a moment
        // (it gives up an output whose stream is not made), never seconds.
        qInfo("longest press: %lld ms", qlonglong(run.longestPress.count()));
        QVERIFY2(run.longestPress < 1000ms, "a press kept the window busy for a second or more");
        // In the Debian 13 root, beside other work, a recorder made just as WirePlumber comes
        // back has now and then heard nothing near now, twice in a row (the trouble says whether
        // it heard nothing at all or stamped its samples far from now): the instrument failed,
        // not the program, whose presses were judged above.
        if (scene == Scene::SessionManagerLate && run.recorderDeaf)
            QSKIP(qPrintable(run.trouble + QStringLiteral(": the cues after WirePlumber's return cannot be judged")));
        QVERIFY2(run.trouble.isEmpty(), qPrintable(run.trouble));
        QVERIFY(run.recorded);
        QCOMPARE(run.errors, QStringList());

        QStringList wrong;
        // In order: a cue of a later press is heard after every cue of an earlier one.
        std::optional<steady_clock::time_point> lastPress, lastHeard, heardBefore;
        for (const bingotest::HeardCue& cue : run.cues) {
            const QString what = (cue.first ? QStringLiteral("first ") : QStringLiteral("later ")) + cue.what;
            if (cue.silent) {
                qInfo("%s, asked for while it must not sound: %s", qPrintable(what), cue.after ? "heard" : "silent");
                if (cue.after)
                    wrong << what + QStringLiteral(" (heard)");
                continue;
            }
            if (cue.after)
                qInfo("%s: heard %.1f ms after the press", qPrintable(what), cue.after->count() / 1000.0);
            if (!cue.after || *cue.after > kHeardWithin)
                wrong << what + QStringLiteral(" (late or unheard)");
            if (!cue.after)
                continue;
            if (cue.pressed != lastPress) {
                heardBefore = lastHeard;
                lastPress = cue.pressed;
            }
            const steady_clock::time_point heard = cue.pressed + *cue.after;
            if (heardBefore && heard <= *heardBefore)
                wrong << what + QStringLiteral(" (out of order)");
            lastHeard = std::max(lastHeard.value_or(heard), heard);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
        QVERIFY(run.cues.size() >= 2);

        if (scene == Scene::LoopUnderLoad) {
            QCOMPARE(run.loopGaps.size(), std::size_t(2));
            for (const auto& gap : run.loopGaps) {
                QVERIFY2(gap, "the music's start did not come again");
                qInfo("loop boundary: %.1f ms later than seamless", gap->count() / 1000.0);
                QVERIFY(abs(*gap) <= kHeardWithin);
            }
        }
        if (scene == Scene::RestartedMidRoll || scene == Scene::OutputRemovedMidRoll) {
            if (run.musicAgain)
                qInfo("the roll music's start heard again %lld ms after the change", qlonglong(run.musicAgain->count()));
            else
                qInfo("the roll music's start was not heard again before the stop");
        }
        if (scene == Scene::RestartedMidRoll)
            QVERIFY2(run.musicAgain, "the roll loop did not go on after the restart");
    }
};

BINGO_TEST_MAIN(TestSoundOutput)
#include "tst_soundoutput.moc"
