// A test killed on its way (Qt Test's watchdog aborts it, CTest's time limit kills it, Ctrl-C
// interrupts it) leaves nothing running: the audio table's row with the most helpers (its
// private sound server and the two CPU-bound processes) is killed once they run, and so is a
// command on a display of its own (support/on-xvfb, with its window manager). Every process
// they start carries a mark in its environment; none may be left within a few seconds.

#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TiedProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <functional>

using bingotest::PrivateSoundServer;

namespace {

const QString kMarkName = QStringLiteral("BINGO_KILLED_RUN");

struct Marked {
    qint64 pid;
    QString program;   // the file name of what it runs, without its folder
    QString command;
};

// The processes whose environment carries `mark`.
std::vector<Marked> marked(const QString& mark)
{
    const QByteArray entry = (kMarkName + u'=' + mark).toUtf8();
    std::vector<Marked> found;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(entry))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray command = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
        found.push_back({pid, QFileInfo(QString::fromLocal8Bit(command.left(command.indexOf('\0')))).fileName(),
                         QString::fromLocal8Bit(QByteArray(command).replace('\0', ' ')).trimmed()});
    }
    return found;
}

// Starts `program` with a fresh mark, waits until `helpersUp` holds for what carries it, kills
// it with `signal` and checks that nothing with the mark is left; ends what is, so that a
// failure leaves nothing either.
void killAndLookForLeftovers(const QString& program, const QStringList& arguments,
                             const std::function<bool(const std::vector<Marked>&)>& helpersUp, int signal,
                             const QProcessEnvironment& extra = {})
{
    const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert(kMarkName, mark);
    QProcess child;
    bingotest::TieToThisProcess(child);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
    const bool up = QTest::qWaitFor([&] { return helpersUp(marked(mark)) || child.state() == QProcess::NotRunning; }, 60000);
    const bool alive = child.state() == QProcess::Running;
    QStringList before;
    for (const Marked& m : marked(mark))
        before << m.program;
    qInfo("killed beside: %s", qPrintable(before.join(QStringLiteral(", "))));
    if (alive)
        ::kill(pid_t(child.processId()), signal);
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished(10000);
    }
    const QByteArray output = child.readAll();
    // Ended by the kernel, at once; a TERM'd display server takes a moment to close.
    const bool gone = QTest::qWaitFor([&] { return marked(mark).empty(); }, 10000);
    QStringList left;
    for (const Marked& m : marked(mark)) {
        left << QStringLiteral("%1 (%2)").arg(m.command).arg(m.pid);
        ::kill(pid_t(m.pid), SIGKILL);
    }
    QVERIFY2(up && alive, qPrintable(QStringLiteral("the run never had its helpers up: ") + QString::fromLocal8Bit(output)));
    QVERIFY2(gone, qPrintable(QStringLiteral("left running: ") + left.join(QStringLiteral(", "))));
}

std::ptrdiff_t running(const std::vector<Marked>& processes, const QString& program, const QString& arguments = {})
{
    return std::count_if(processes.begin(), processes.end(),
                         [&](const Marked& m) { return m.program == program && m.command.contains(arguments); });
}

} // namespace

class TestKilledRun : public QObject {
    Q_OBJECT

private slots:
    void soundServerEndsWithTheTest_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL, as CTest's time limit") << int(SIGKILL);
        QTest::newRow("SIGABRT, as Qt Test's watchdog") << int(SIGABRT);
        QTest::newRow("SIGINT, as Ctrl-C") << int(SIGINT);
    }

    void soundServerEndsWithTheTest()
    {
        QFETCH(int, signal);
        const std::optional<bingotest::SoundServerKind> kind = PrivateSoundServer::MachineKind();
        QVERIFY2(kind, "this machine has no sound server installed (scripts/setup test installs one)");
        const QString server = *kind == bingotest::SoundServerKind::PulseAudio ? QStringLiteral("pulseaudio")
                                                                                : QStringLiteral("pipewire-pulse");
        const QString row = QStringLiteral("everyCueHeardInOrder:%1, loop across two boundaries under load")
                                .arg(PrivateSoundServer::KindName(*kind));
        killAndLookForLeftovers(
            QCoreApplication::applicationDirPath() + QStringLiteral("/tst_app_soundoutput"), {row},
            [&](const std::vector<Marked>& processes) {
                // The server, and both of the scene's CPU-bound processes.
                return running(processes, server) && running(processes, QStringLiteral("sh"), QStringLiteral("while")) == 2;
            },
            signal);
    }

    void displayEndsWithTheCommand()
    {
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("ON_XVFB_WM"), QStringLiteral("openbox"));
        killAndLookForLeftovers(QStringLiteral(BINGO_TEST_DATA "/../support/on-xvfb"),
                                {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exec sleep 600")},
                                [](const std::vector<Marked>& processes) {
                                    return running(processes, QStringLiteral("sleep"), QStringLiteral("600")) && running(processes, QStringLiteral("Xvfb"))
                                           && running(processes, QStringLiteral("openbox"));
                                },
                                SIGKILL, extra);
    }
};

BINGO_TEST_MAIN(TestKilledRun)
#include "tst_killedrun.moc"
