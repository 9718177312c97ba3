// A sound engine that cannot start is reported at start-up like a sound file that cannot be
// opened, and the players stay unopened with the usual consequences.

#include "tests/support/MainWindowDriver.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestEnvironment.h"

#include "app/Startup.h"
#include "sound/Engine.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using bingotest::MainWindowDriver;

class TestSoundEngine : public bingotest::MainWindowTest {
    Q_OBJECT

    QTemporaryDir noPlugins;

private slots:
    void initTestCase()
    {
        app::PrepareApplication();
        // GStreamer finds no plugin at all: a fresh registry over an empty folder.
        for (const char* name : {"GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0"})
            qputenv(name, noPlugins.path().toUtf8());
        for (const char* name : {"GST_PLUGIN_PATH", "GST_PLUGIN_PATH_1_0"})
            qunsetenv(name);
        qputenv("GST_REGISTRY_1_0", noPlugins.filePath(QStringLiteral("registry.bin")).toUtf8());
    }

    void cleanup() { dropWindow(); }

    void engineThatCannotStartIsReportedAndThePlayersStayUnopened()
    {
        freshStart(5);
        openWindow();
        QVERIFY(msgs->Errors().isEmpty());   // the files themselves are fine
        sound::StartEngine();               // as the program does once its window is on the screen
        QTRY_COMPARE(msgs->Errors(), QStringList{QStringLiteral("原因不明のエラー.")});
        // The script answers the report at once, where a real one runs an event loop until the
        // operator closes it: the players' closing, queued before, runs now.
        QCoreApplication::processEvents();

        // Without the roll music, "スタート" takes its snapshot and stops there.
        d->newGame(5);
        d->click("bbtnStart");
        QCOMPARE(msgs->Errors().last(), QStringLiteral("MCI デバイスがありません."));
        QVERIFY(!d->window()->findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
        QVERIFY(!d->button("bbtnEnd")->isEnabled());
        QCOMPARE(msgs->Errors().size(), 2);
    }
};

BINGO_TEST_MAIN(TestSoundEngine)
#include "tst_soundengine.moc"
