// Nothing the sound takes stays behind: a long day of chance dialogs, each with its chime
// player opened and released, leaves the program's descriptors, threads and memory as they were.

#include "support/MainWindowDriver.h"
#include "support/MessageScript.h"
#include "support/TestEnvironment.h"

#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "sound/Engine.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using bingotest::MainWindowDriver;

namespace {

struct Taken {
    qsizetype descriptors = 0;
    qsizetype threads = 0;
    qint64 residentKb = 0;
};

Taken taken()
{
    Taken t;
    t.descriptors = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    t.threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                t.residentKb = line.mid(6).trimmed().split(' ').first().toLongLong();
    return t;
}

} // namespace

class TestSoundLeaks : public QObject {
    Q_OBJECT

    // Plays `count` draws, each of them a chance; a new game whenever one is over.
    static void chances(MainWindowDriver& d, int count)
    {
        const int before = d.chanceDialogs;
        while (d.chanceDialogs < before + count) {
            if (!d.button("bbtnStart")->isEnabled())
                d.newGame(99);
            d.draw();
        }
    }

private slots:
    void initTestCase() { app::PrepareApplication(); }

    void chanceDialogsGiveBackWhatTheirChimeTook()
    {
        bingotest::FreshStart(7);
        bingotest::MessageScript msgs;
        MainWindowDriver d;
        sound::StartEngine();
        d.answerChancesAtOnce();
        d.edit("nedtPar")->SetValue(99);
        chances(d, 20);   // what GStreamer keeps once it has played
        const Taken before = taken();
        chances(d, 200);
        QTest::qWait(500);   // the last chime's threads end as its dialog goes
        const Taken after = taken();
        qInfo("descriptors %lld -> %lld, threads %lld -> %lld, resident %lld -> %lld KB", qlonglong(before.descriptors),
              qlonglong(after.descriptors), qlonglong(before.threads), qlonglong(after.threads),
              qlonglong(before.residentKb), qlonglong(after.residentKb));
        QCOMPARE(after.descriptors, before.descriptors);
        // GLib keeps a few idle pool threads for 15 s, as many before as after or not: none may
        // stay for good.
        QTRY_VERIFY_WITH_TIMEOUT(taken().threads <= before.threads, 20000);
#ifndef __SANITIZE_ADDRESS__
        // (AddressSanitizer holds freed memory in quarantine, and reports leaks itself.)
        QVERIFY2(after.residentKb - before.residentKb <= 1024, "memory grew by more than 1 MB");
#endif
        QVERIFY(msgs.Errors().isEmpty());
    }
};

BINGO_TEST_MAIN(TestSoundLeaks)
#include "tst_soundleaks.moc"
