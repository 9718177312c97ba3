// The sound cues of the main window with real playback (no sound card needed): the roll-music
// loop, the stop sound, restarts from the start, the chance sound, and missing or bad files.

#include "app/FrmSpU.h"
#include "app/ProgramFolder.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "sound/MediaPlayer.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using bingotest::child;
using bingotest::MainWindowDriver;
using bingotest::MessageScript;

namespace {

const QString kNoDevice = QStringLiteral("MCI デバイスがありません.");

// A program folder with the given sound files; the short test tone stands in for the music so
// that a roll outlasts it quickly.
void fillFolder(const QTemporaryDir& dir, const QStringList& names)
{
    for (const QString& name : names) {
        const QString from = name == QStringLiteral("start.mp3")
                                 ? QStringLiteral(BINGO_TEST_DATA "/../sound/sounds/short.mp3")
                                 : QCoreApplication::applicationDirPath() + u'/' + name;
        QVERIFY2(QFile::copy(from, dir.filePath(name)), qPrintable(from));
    }
}

} // namespace

class TestSound : public bingotest::MainWindowTest {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;

    sound::TMediaPlayer* player(const char* name) { return child<sound::TMediaPlayer>(d->window(), name); }
    QTimer* timer() { return child<QTimer>(d->window(), "Timer1"); }

    void start(const QStringList& files)
    {
        fillFolder(*folder, files);
        app::SetProgramFolder(folder->path());
        openWindow();
        d->edit("nedtPar")->SetValue(1);
    }

private slots:
    void initTestCase() { app::PrepareApplication(); }
    void init()
    {
        freshStart(5);
        folder = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        closeWindow();
        dropWindow();
        app::SetProgramFolder(QString());
        folder.reset();
    }

    void rollMusicLoopsUntilStopAndRestartsFromItsStart()
    {
        start({"start.mp3", "pause.mp3", "setok.mp3"});
        QVERIFY(msgs->Shown().isEmpty());
        d->newGame(9);
        auto* music = player("MediaPlayer1");
        QSignalSpy ends(music, &sound::TMediaPlayer::OnNotify);
        d->click("bbtnStart");
        // The music runs out twice during the roll; each time the loop starts it again.
        QTRY_VERIFY_WITH_TIMEOUT(ends.size() >= 2, 20000);
        QVERIFY(music->Position() < music->Length());
        // Cut well into a play: in the next play's first moments, before the sink tells its
        // new place, the place read lies up to what the output holds (about 0.25 s) ahead of
        // the start. Cut just after a loop began, that read as "from where it was cut".
        QTRY_VERIFY_WITH_TIMEOUT(music->Position() > music->Length() / 2, 10000);

        // "ストップ" cuts the music and starts the stop sound from its start.
        auto* stopSound = player("MediaPlayer2");
        QSignalSpy stopEnds(stopSound, &sound::TMediaPlayer::OnNotify);
        ends.clear();
        d->click("bbtnEnd");
        const qint64 cutAt = music->Position();
        QVERIFY(cutAt < music->Length());
        QVERIFY(stopSound->Position() < stopSound->Length());
        QVERIFY(stopEnds.wait(10000));
        QCOMPARE(stopSound->Position(), stopSound->Length());
        // The interrupted play reported once, and the music stayed where it was cut.
        QTRY_COMPARE(ends.size(), 1);
        QCOMPARE(music->Position(), cutAt);
        QCOMPARE(d->called().size(), std::size_t(1));

        // The next "スタート" plays the music from its start again.
        d->click("bbtnStart");
        QVERIFY(music->Position() < std::max<qint64>(cutAt, 1));
        d->click("bbtnEnd");
    }

    void chanceSoundRestartsAtEveryChance()
    {
        start({"start.mp3", "pause.mp3", "setok.mp3", "hit.mp3"});
        d->edit("nedtPar")->SetValue(99);
        auto* chance = player("MediaPlayer3");
        qint64 heardAt = -1;
        d->chanceAnswer = [&](app::TFrmSp* dialog) {
            heardAt = chance->Position();
            MainWindowDriver::choose(dialog, dialog->NOLST().section(u',', 0, 0).toInt());
        };
        d->newGame(5);
        QVERIFY(d->draw());
        QVERIFY(heardAt >= 0 && heardAt < chance->Length());
        QTRY_VERIFY(chance->Position() > heardAt);
        QVERIFY(d->draw());
        QVERIFY(heardAt < chance->Length() / 2);
        QCOMPARE(d->chanceDialogs, 2);
        QVERIFY(msgs->Errors().isEmpty());
    }

    void missingStopSoundStopsTheStopHalfway()
    {
        start({"start.mp3", "setok.mp3"});
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY(msgs->Errors().first().contains(QStringLiteral("pause.mp3")));
        d->newGame(5);
        d->click("bbtnStart");
        QVERIFY(timer()->isActive());
        auto* music = player("MediaPlayer1");
        QSignalSpy ends(music, &sound::TMediaPlayer::OnNotify);
        d->click("bbtnEnd");
        QCOMPARE(msgs->Errors().last(), kNoDevice);
        // The music was stopped, then the stop failed: the roll goes on and nothing settles.
        QVERIFY(ends.wait(5000));
        QVERIFY(music->Position() < music->Length());
        QVERIFY(timer()->isActive());
        QVERIFY(d->called().empty());
        QVERIFY(d->button("bbtnEnd")->isEnabled());
    }

    void badRollMusicKeepsTheGameFromRolling()
    {
        {
            QFile garbage(folder->filePath("start.mp3"));
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, '\x5a'));
        }
        start({"pause.mp3", "setok.mp3"});
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY(msgs->Errors().first().contains(QStringLiteral("start.mp3")));
        d->newGame(5);
        d->click("bbtnStart");
        QCOMPARE(msgs->Errors().last(), kNoDevice);
        // The snapshot was taken, and the buttons and the timer stayed as they were.
        QCOMPARE(int(d->window()->Game().aryNO().size()), 5);
        QVERIFY(d->button("bbtnStart")->isEnabled());
        QVERIFY(!d->button("bbtnEnd")->isEnabled());
        QVERIFY(!timer()->isActive());
    }
};

BINGO_TEST_MAIN(TestSound)
#include "tst_sound.moc"
