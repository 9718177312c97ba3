// The kept game under a kill: a child plays games of 99 through the real main window and is
// killed with SIGKILL at random moments, again and again. Each next child is offered the game,
// answers "はい" and tells what its board shows; that is the board the one before it showed last,
// or, when the kill fell inside a settle or a new game, the board that step was making. No
// temporary file is left, nothing is set aside, and a second copy started beside a playing one
// is offered nothing and overwrites nothing.
// BINGO_KEPTGAME_KILLS sets how many kills (default 40); the run also ends after 240 s.

#include "app/FrmMainU.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "tests/support/Controls.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MessageScript.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/RosterFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

namespace {

const char* const kPlayFlag = "--play";

void say(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    if (::write(STDOUT_FILENO, out.constData(), std::size_t(out.size())) != out.size())
        std::_Exit(3);
}

QByteArray joined(const std::vector<int>& numbers)
{
    QByteArrayList parts;
    for (int n : numbers)
        parts << QByteArray::number(n);
    return parts.join(',');
}

// "<last called> <called, ascending>" as the board and the big display show them.
QByteArray boardLine(const bingotest::MainWindowDriver& d)
{
    const QString last = d.display()->Caption();
    return (last.isEmpty() ? QByteArray("-") : last.toLatin1()) + ' ' + joined(d.highlighted());
}

// The child: starts as the program does (the question answered "はい"), says what it shows, then
// plays games of 99 until it is killed, saying each step before and after it.
int play(int& argc, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    platform::TApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    app::PrepareApplication();
    bingotest::MessageScript msgs;
    bingotest::MainWindowDriver d;
    d.answerChancesAtOnce();
    if (!msgs.Texts().contains(bingotest::kResume)) {
        say("resumed none");
    } else {
        say("resumed " + boardLine(d) + " start=" + (d.button("bbtnStart")->isEnabled() ? "1" : "0")
            + " max=" + QByteArray::number(double(d.edit("nedtMax")->Value()))
            + " par=" + QByteArray::number(double(d.edit("nedtPar")->Value())));
    }
    // The parent looks at the folder before the first save.
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
    }
    auto* timer = bingotest::child<QTimer>(d.window(), "Timer1");
    for (;;) {
        if (!d.button("bbtnStart")->isEnabled()) {
            say("newgame");
            d.newGame(99);
            say("board " + boardLine(d));
            continue;
        }
        QSignalSpy ticks(timer, &QTimer::timeout);
        d.click("bbtnStart");
        if (!ticks.wait(30000))
            return 4;
        const std::vector<int> numbers = d.called();
        const std::set<int> called(numbers.begin(), numbers.end());
        int smallest = 1;
        while (called.count(smallest))
            ++smallest;
        // The number the stop settles: the one shown, or the member's choice in a chance (the
        // driver's member picks the smallest number left).
        say("stopping " + d.display()->Caption().toLatin1() + ' ' + QByteArray::number(smallest));
        d.click("bbtnEnd");
        say("board " + boardLine(d));
    }
}

struct Board {
    QByteArray last = "-";
    std::set<int> called;

    QByteArray line() const
    {
        return last + ' ' + joined(std::vector<int>(called.begin(), called.end()));
    }
    Board with(int n) const
    {
        Board b = *this;
        b.last = QByteArray::number(n);
        b.called.insert(n);
        return b;
    }
};

Board parseBoard(const QByteArray& last, const QByteArray& numbers)
{
    Board b;
    b.last = last;
    if (!numbers.isEmpty())
        for (const QByteArray& n : numbers.split(','))
            b.called.insert(n.toInt());
    return b;
}

class Child {
public:
    explicit Child(const QString& program)
    {
        process_.start(program, {QString::fromLatin1(kPlayFlag)});
    }
    ~Child()
    {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(pid_t(process_.processId()), SIGKILL);
            process_.waitForFinished();
        }
    }
    // The next line, or empty when the child ends or says nothing for two minutes.
    QByteArray line()
    {
        QElapsedTimer clock;
        clock.start();
        while (!process_.canReadLine()) {
            if (process_.state() == QProcess::NotRunning || clock.elapsed() > 120000)
                return {};
            process_.waitForReadyRead(1000);
        }
        return process_.readLine().trimmed();
    }
    bool kill()
    {
        return ::kill(pid_t(process_.processId()), SIGKILL) == 0 && process_.waitForFinished()
               && process_.exitStatus() == QProcess::CrashExit;
    }
    // Lines already written before the kill.
    QByteArrayList rest()
    {
        QByteArrayList lines;
        while (process_.canReadLine())
            lines << process_.readLine().trimmed();
        return lines;
    }
    void go() { process_.write("\n"); }
    // Why no line came: how the child ended, or that it still runs, and its last errors.
    QByteArray why()
    {
        const QByteArray state = process_.state() == QProcess::NotRunning
                                     ? "ended with " + QByteArray::number(process_.exitCode())
                                     : QByteArray("still running");
        return state + ": " + process_.readAllStandardError().right(2000);
    }

private:
    QProcess process_;
};

int fromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

class TestKeptGameKill : public QObject {
    Q_OBJECT

    // What the last child showed and what it was about to show.
    Board shown;
    bool anyBoard = false;
    std::vector<Board> pending;
    bool newGamePending = false;

    void follow(const QByteArray& line)
    {
        const QByteArrayList parts = line.split(' ');
        if (parts[0] == "board") {
            shown = parseBoard(parts.value(1), parts.value(2));
            anyBoard = true;
            pending.clear();
            newGamePending = false;
        } else if (parts[0] == "stopping") {
            pending = {shown.with(parts.value(1).toInt()), shown.with(parts.value(2).toInt())};
        } else if (parts[0] == "newgame") {
            newGamePending = true;
        }
    }

    // The folder holds the roster, the game and the lock, nothing else.
    static QStringList strays()
    {
        QStringList out;
        for (const QString& name : QDir(bingotest::rosterFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            if (name != u"BINGO.txt" && name != u"BINGO.game" && name != u"BINGO.game.lock")
                out << name;
        return out;
    }

    // What a resumed child says is a board that the one before it showed or was making.
    QString judge(const QByteArray& resumed) const
    {
        const QByteArrayList parts = resumed.split(' ');
        const bool full = anyBoard && shown.called.size() == 99;
        if (parts.value(1) == "none") {
            // Nothing to offer: no game yet, or the game over and forgotten.
            return !anyBoard || full ? QString() : QStringLiteral("no game offered after %1").arg(QString::fromLatin1(shown.line()));
        }
        const Board got = parseBoard(parts.value(1), parts.value(2));
        const bool over = got.called.size() == 99;
        if (parts.value(3) != (over ? "start=0" : "start=1") || parts.value(4) != "max=99" || parts.value(5) != "par=15")
            return QStringLiteral("buttons or fields wrong: %1").arg(QString::fromLatin1(resumed));
        if (anyBoard && got.line() == shown.line())
            return {};
        for (const Board& b : pending)
            if (got.line() == b.line())
                return {};
        if (newGamePending && got.line() == "- ")
            return {};
        return QStringLiteral("resumed %1, shown %2").arg(QString::fromLatin1(got.line()), QString::fromLatin1(shown.line()));
    }

private slots:
    void killsAnywhereLoseNoCalledNumber()
    {
        QDir(bingotest::rosterFolder()).removeRecursively();
        const int rounds = fromEnvironment("BINGO_KEPTGAME_KILLS", 40);
        std::mt19937 rng(34);
        QElapsedTimer clock;
        clock.start();
        int inSettle = 0;
        int played = 0;
        int secondCopies = 0;
        int round = 0;
        for (; round < rounds && clock.elapsed() < 240000; ++round) {
            Child child(QCoreApplication::applicationFilePath());
            const QByteArray resumed = child.line();
            QVERIFY2(resumed.startsWith("resumed "), resumed + child.why());
            const QString wrong = judge(resumed);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(wrong)));
            QCOMPARE(strays(), QStringList());
            child.go();

            // Every tenth round a second copy starts beside the playing one: it is offered
            // nothing, and what it plays leaves the first one's game alone.
            if (round % 10 == 5) {
                Child second(QCoreApplication::applicationFilePath());
                QCOMPARE(second.line(), QByteArray("resumed none"));
                second.go();
                for (int i = 0; i < 4; ++i)
                    QVERIFY(!second.line().isEmpty());
                QVERIFY(second.kill());
                ++secondCopies;
            }

            // Follow the child for a random number of steps, then kill it a random moment later.
            const int steps = std::uniform_int_distribution<int>(1, 40)(rng);
            for (int i = 0; i < steps; ++i) {
                const QByteArray line = child.line();
                QVERIFY2(!line.isEmpty(), "the child stopped saying what it shows, " + child.why());
                follow(line);
            }
            ::usleep(std::uniform_int_distribution<useconds_t>(0, 60000)(rng));
            QVERIFY(child.kill());
            for (const QByteArray& line : child.rest())
                follow(line);
            if (!pending.empty() || newGamePending)
                ++inSettle;
            played += steps;
        }
        qInfo("%d kills (%d inside a settle or a new game), %d steps seen, %d second copies, %lld ms", round,
              inSettle, played, secondCopies, clock.elapsed());
        QVERIFY(round >= qMin(rounds, 5));
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kPlayFlag) == 0)
        return play(argc, argv);
    bingotest::PrepareEnvironment();
    platform::TApplication app(argc, argv);
    TestKeptGameKill tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_keptgamekill.moc"
