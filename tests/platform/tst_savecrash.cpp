// The save under a crash: a child process saves a large roster over another one and is killed
// with SIGKILL. Afterwards the file always holds the whole of the old roster or the whole of the
// new one; at most a temporary file of Qt's is left beside it.
// Where the kill falls is chosen two ways: on purpose, just before and just after the rename
// that replaces the file (the child stops there and waits), so both outcomes happen every run;
// and at random moments of a child that saves the two rosters in turn, for the points between.

#include "platform/core/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

using platform::TEncoding;

namespace {

const char* const kLoopFlag = "--save-loop";   // saves the two rosters in turn until killed
const char* const kOnceFlag = "--save-once";   // saves one roster, stopping at its rename

// Set in a --save-once child: rename() then waits for the parent before and after the real one.
bool holdAtRename = false;

void say(const char* line)
{
    if (::write(STDOUT_FILENO, line, std::strlen(line)) < 0)
        std::_Exit(3);
}

// Blocks until the parent writes a line (or closes the pipe, or kills us).
void awaitParent()
{
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
    }
}

// A roster of two megabytes or so; `variant` makes the two rosters differ all through.
QString roster(int variant)
{
    const QString tail = QStringLiteral("-%1\r\n").arg(variant);
    QString text;
    text.reserve(150000 * 12);
    for (int i = 0; i < 150000; ++i)
        text.append(u"会員").append(QString::number(i)).append(tail);
    return text;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

int saveLoop(const QString& path)
{
    const QString texts[2] = {roster(0), roster(1)};
    for (unsigned i = 1;; ++i) {
        platform::SaveTextFile(path, texts[i % 2], TEncoding::SystemCodePage);
        if (i == 1)
            say("saving\n");
    }
}

int saveOnce(const QString& path, int variant)
{
    holdAtRename = true;
    platform::SaveTextFile(path, roster(variant), TEncoding::SystemCodePage);
    return 0;
}

// Reads lines from the child until `line` comes; false if the child ends or stays silent.
bool awaitLine(QProcess& child, const QByteArray& line)
{
    for (;;) {
        while (child.canReadLine()) {
            if (child.readLine().trimmed() == line)
                return true;
        }
        if (!child.waitForReadyRead(120000))
            return false;
    }
}

} // namespace

// QSaveFile replaces the roster with rename(); this one stands in front of the C library's so
// that a --save-once child can be held on either side of it.
extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    if (!holdAtRename)
        return real(from, to);
    say("renaming\n");
    awaitParent();
    const int result = real(from, to);
    say("renamed\n");
    awaitParent();
    return result;
}

class TestSaveCrash : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;
    QByteArray whole[2];
    int leftovers = 0;

    // Which roster the file holds (-1: neither), after removing what a kill left beside it:
    // a kill between linking the finished temporary file under a name of its own and renaming
    // it over the roster leaves that file behind, litter, never the roster.
    int rosterLeft(const QString& round)
    {
        const QByteArray now = bytesOf(path);
        const int which = now == whole[0] ? 0 : now == whole[1] ? 1 : -1;
        for (const QString& name : QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)) {
            if (name == u"BINGO.txt")
                continue;
            if (!name.startsWith(u"BINGO.txt.") || !QFile::remove(dir.filePath(name)))
                return -2;
            ++leftovers;
        }
        if (which < 0)
            qWarning("%s: %lld bytes, neither roster", qPrintable(round), qint64(now.size()));
        return which;
    }

    static bool killed(QProcess& child)
    {
        return ::kill(pid_t(child.processId()), SIGKILL) == 0 && child.waitForFinished()
            && child.exitStatus() == QProcess::CrashExit;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        path = dir.filePath(QStringLiteral("BINGO.txt"));
        whole[0] = platform::EncodeText(roster(0), TEncoding::SystemCodePage);
        whole[1] = platform::EncodeText(roster(1), TEncoding::SystemCodePage);
    }

    // The child stops just before the rename (and, when let go, just after it): a kill there
    // leaves the old roster, a kill after it the new one, every time.
    void killAtTheRename_data()
    {
        QTest::addColumn<int>("oldRoster");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("0 to 1, killed before the rename") << 0 << false;
        QTest::newRow("0 to 1, killed after the rename") << 0 << true;
        QTest::newRow("1 to 0, killed before the rename") << 1 << false;
        QTest::newRow("1 to 0, killed after the rename") << 1 << true;
    }
    void killAtTheRename()
    {
        QFETCH(int, oldRoster);
        QFETCH(bool, renamed);
        const int newRoster = 1 - oldRoster;
        platform::SaveTextFile(path, roster(oldRoster), TEncoding::SystemCodePage);

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kOnceFlag), path, QString::number(newRoster)});
        QVERIFY(child.waitForStarted());
        QVERIFY2(awaitLine(child, "renaming"), "the child never reached the rename");
        if (renamed) {
            child.write("\n");
            QVERIFY2(awaitLine(child, "renamed"), "the child never got past the rename");
        }
        QVERIFY(killed(child));
        QCOMPARE(rosterLeft(QString::fromLatin1(QTest::currentDataTag())), renamed ? newRoster : oldRoster);
    }

    // Kills at random moments within three saves or so of a child saving the two rosters in
    // turn. BINGO_SAVECRASH_KILLS sets how many (default 50); which roster each one leaves is
    // the luck of the timing and only counted.
    void killsAnywhereLeaveAWholeRoster()
    {
        const QString first = roster(0);
        QElapsedTimer clock;
        clock.start();
        platform::SaveTextFile(path, first, TEncoding::SystemCodePage);
        const int span = int(qMax<qint64>(3 * clock.elapsed(), 10));

        std::mt19937 rng(2024);
        int seen[2] = {0, 0};
        leftovers = 0;
        bool ok = false;
        const int kills = qEnvironmentVariableIntValue("BINGO_SAVECRASH_KILLS", &ok);
        const int rounds = ok && kills > 0 ? kills : 50;
        for (int round = 0; round < rounds; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kLoopFlag), path});
            QVERIFY(child.waitForStarted());
            QVERIFY2(awaitLine(child, "saving"), "the child never saved");
            QTest::qSleep(std::uniform_int_distribution<int>(0, span)(rng));
            QVERIFY(killed(child));
            const int which = rosterLeft(QStringLiteral("round %1").arg(round));
            QVERIFY2(which >= 0, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QLatin1String(which == -2 ? "a stray file" : "neither roster"))));
            ++seen[which];
        }
        qInfo("%d kills within %d ms of a save: one roster %d times, the other %d times, %d temporary files left",
              rounds, span, seen[0], seen[1], leftovers);
    }
};

int main(int argc, char** argv)
{
    const bool loop = argc == 3 && std::strcmp(argv[1], kLoopFlag) == 0;
    const bool once = argc == 4 && std::strcmp(argv[1], kOnceFlag) == 0;
    if (loop || once) {
        // A child whose test died (a watchdog abort) must not go on saving for ever.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const QString path = QString::fromLocal8Bit(argv[2]);
        return loop ? saveLoop(path) : saveOnce(path, std::atoi(argv[3]));
    }
    bingotest::PrepareEnvironment();
    platform::TApplication app(argc, argv);
    TestSaveCrash tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_savecrash.moc"
