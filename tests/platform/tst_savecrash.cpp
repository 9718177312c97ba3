// The save under a crash: a child process saves two large rosters in turn, as fast as it can,
// and is killed with SIGKILL at a random moment, 200 times. Afterwards the file always holds
// the whole of one of the two; at most a temporary file of Qt's is left beside it.

#include "platform/TextFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/prctl.h>

#include <csignal>
#include <cstring>
#include <random>

using platform::TEncoding;

namespace {

const char* const kChildFlag = "--save-loop";

// A roster of two megabytes or so; `variant` makes the two rosters differ all through.
QString roster(int variant)
{
    QString text;
    for (int i = 0; i < 150000; ++i)
        text += QStringLiteral("会員%1-%2\r\n").arg(i).arg(variant);
    return text;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The child: saves the two rosters in turn until it is killed, saying when the first is done.
int saveLoop(const QString& path)
{
    const QString texts[2] = {roster(0), roster(1)};
    for (unsigned i = 1;; ++i) {
        platform::SaveTextFile(path, texts[i % 2], TEncoding::SystemCodePage);
        if (i == 1) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}

} // namespace

class TestSaveCrash : public QObject {
    Q_OBJECT
private slots:
    void killedSavesLeaveAWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BINGO.txt"));
        const QByteArray whole[2] = {platform::EncodeText(roster(0), TEncoding::SystemCodePage),
                                     platform::EncodeText(roster(1), TEncoding::SystemCodePage)};
        // The kills fall anywhere in the next three saves or so, whatever this build's pace.
        const QString first = roster(0);
        QElapsedTimer clock;
        clock.start();
        platform::SaveTextFile(path, first, TEncoding::SystemCodePage);
        const int span = int(qMax<qint64>(3 * clock.elapsed(), 10));

        std::mt19937 rng(2024);
        int seen[2] = {0, 0};
        int leftovers = 0;
        // The sanitizer run takes fewer rounds (BINGO_SAVECRASH_KILLS): each child is slow there.
        bool ok = false;
        const int kills = qEnvironmentVariableIntValue("BINGO_SAVECRASH_KILLS", &ok);
        const int rounds = ok && kills > 0 ? kills : 200;
        for (int round = 0; round < rounds; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), path});
            QVERIFY(child.waitForStarted());
            QVERIFY2(child.waitForReadyRead(60000), "the child never saved");
            QTest::qSleep(std::uniform_int_distribution<int>(0, span)(rng));
            QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const QByteArray now = bytesOf(path);
            const int which = now == whole[0] ? 0 : now == whole[1] ? 1 : -1;
            QVERIFY2(which >= 0, qPrintable(QStringLiteral("round %1: %2 bytes, neither roster").arg(round).arg(now.size())));
            ++seen[which];
            // A kill between linking the finished temporary file under a name of its own and
            // renaming it over the roster leaves that file behind: litter, never the roster.
            for (const QString& name : QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)) {
                if (name == u"BINGO.txt")
                    continue;
                QVERIFY2(name.startsWith(u"BINGO.txt."), qPrintable(name));
                ++leftovers;
                QVERIFY(QFile::remove(dir.filePath(name)));
            }
        }
        // The kills fell at different points of the loop.
        QVERIFY(seen[0] > 0 && seen[1] > 0);
        qInfo("%d kills within %d ms of a save: one roster %d times, the other %d times, %d temporary files left",
              rounds, span, seen[0], seen[1], leftovers);
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        // A child whose test died (a watchdog abort) must not go on saving for ever.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        return saveLoop(QString::fromLocal8Bit(argv[2]));
    }
    bingotest::PrepareEnvironment();
    platform::TApplication app(argc, argv);
    TestSaveCrash tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_savecrash.moc"
