// The game kept beside the roster: its text read back as written and refused whenever it is not
// whole; what stands at its path that is not such a file set aside, never opened or applied;
// the main window keeping it at each visible change, offering it back at start-up and
// forgetting it at a normal end; one copy of the program its only keeper.

#include "app/CommonU.h"
#include "app/FrmMainU.h"
#include "app/KeptGame.h"
#include "app/KeptGameFile.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/MessageScript.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/RosterFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

using app::KeptCall;
using app::KeptGame;
using bingotest::MainWindowDriver;
using bingotest::MessageScript;

Q_DECLARE_METATYPE(KeptGame)

namespace {

QString keptPath()
{
    return bingotest::rosterFolder() + QStringLiteral("/BINGO.game");
}

KeptGame sampleGame()
{
    return KeptGame{72, 50, 15, {{17, false, {}}, {5, true, QStringLiteral("幹事")}, {72, false, {}}}};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(bingotest::rosterFolder());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool exists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The names in the data folder that start with the kept game's file name.
QStringList keptNames()
{
    return QDir(bingotest::rosterFolder()).entryList({QStringLiteral("BINGO.game*")},
                                                     QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
}

QStringList setAside()
{
    return QDir(bingotest::rosterFolder()).entryList({QStringLiteral("BINGO.game.damaged-*")},
                                                     QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
}

std::optional<KeptGame> keptGame()
{
    return app::ParseKeptGame(readFile(keptPath()));
}

// What a number field shows for a kept value: its limits are 1 to 99.
long double shown(long double value)
{
    return std::clamp(value, 1.0L, 99.0L);
}

std::vector<int> numbersOf(const KeptGame& game)
{
    std::vector<int> out;
    for (const KeptCall& call : game.calls)
        out.push_back(call.number);
    return out;
}

} // namespace

class TestKeptGame : public bingotest::MainWindowTest {
    Q_OBJECT


    void start() { openWindow(); }

    // What stands at the kept game's path, made by a test row.
    enum Thing { DamagedText, Directory, Fifo, LinkToAGame, LinkToNothing, Truncated, OutOfRange };

    void make(int thing)
    {
        QDir().mkpath(bingotest::rosterFolder());
        const QByteArray path = QFile::encodeName(keptPath());
        const QByteArray whole = app::FormatKeptGame(sampleGame());
        switch (thing) {
        case DamagedText: writeFile(keptPath(), "BINGO kept game 1\nhighest 72\nmax 5\xff\n"); break;
        case Truncated: writeFile(keptPath(), whole.left(whole.size() - 3)); break;
        case OutOfRange: writeFile(keptPath(), QByteArray(whole).replace("rolled 72", "rolled 73")); break;
        case Directory: QVERIFY(QDir().mkpath(keptPath())); break;
        case Fifo: QCOMPARE(::mkfifo(path.constData(), 0600), 0); break;
        case LinkToAGame:
            writeFile(bingotest::TestHome() + QStringLiteral("/elsewhere.game"), whole);
            QCOMPARE(::symlink(QFile::encodeName(bingotest::TestHome() + QStringLiteral("/elsewhere.game")).constData(),
                               path.constData()), 0);
            break;
        case LinkToNothing: QCOMPARE(::symlink("/nonexistent/BINGO.game", path.constData()), 0); break;
        }
    }

    static void addThings()
    {
        QTest::addColumn<int>("thing");
        QTest::newRow("damaged text") << int(DamagedText);
        QTest::newRow("truncated text") << int(Truncated);
        QTest::newRow("a number above the highest") << int(OutOfRange);
        QTest::newRow("a directory") << int(Directory);
        QTest::newRow("a FIFO") << int(Fifo);
        QTest::newRow("a link to a game elsewhere") << int(LinkToAGame);
        QTest::newRow("a link to nothing") << int(LinkToNothing);
    }

private slots:
    void initTestCase()
    {
        app::PrepareApplication();
    }

    void init()
    {
        freshStart(11);
        QDir(bingotest::TestHome()).remove(QStringLiteral("elsewhere.game"));
    }

    void cleanup() { dropWindow(); }

    // ---- the text ----

    void readsBackAsWritten_data()
    {
        QTest::addColumn<KeptGame>("game");
        QTest::newRow("a new game") << KeptGame{1, 1, 99, {}};
        QTest::newRow("rolled and chosen") << sampleGame();
        QTest::newRow("fields with fractions") << KeptGame{10, 10.25L, 1.0L / 3, {{3, false, {}}}};
        QTest::newRow("fields the operator was typing") << KeptGame{10, 0, 12345678, {}};
        QTest::newRow("names that would break lines or quotes")
            << KeptGame{99, 99, 15,
                        {{1, true, QStringLiteral("a\nb\r\nc")},
                         {2, true, QStringLiteral("\"quoted\" \\ back\\slash\\")},
                         {3, true, QStringLiteral("tab\there, bell\a, esc\x1b, del\x7f, nul") + QChar(0)},
                         {4, true, QString()},
                         {5, true, QStringLiteral("chosen 6 \"x\"\nend 0")},
                         {6, true, QStringLiteral("山田　花子①～")}}};
        KeptGame full{99, 99, 15, {}};
        for (int n = 99; n >= 1; --n)
            full.calls.push_back({n, n % 7 == 0, n % 7 == 0 ? QStringLiteral("会員%1").arg(n) : QString()});
        QTest::newRow("every number of 99") << full;
    }
    void readsBackAsWritten()
    {
        QFETCH(KeptGame, game);
        const QByteArray text = app::FormatKeptGame(game);
        const std::optional<KeptGame> back = app::ParseKeptGame(text);
        QVERIFY2(back.has_value(), text.constData());
        QVERIFY(*back == game);
        // One line a call, whatever the names hold.
        QCOMPARE(text.count('\n'), qsizetype(5 + game.calls.size()));
    }

    void refusesWhatIsNotWhole_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray head = "BINGO kept game 1\nhighest 72\nmax 72\npar 15\n";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another program's file") << QByteArray("[game]\nhighest=72\n");
        QTest::newRow("a later version") << QByteArray(head).replace("game 1", "game 2") + "end 0\n";
        QTest::newRow("CR LF lines") << QByteArray(head + "end 0\n").replace("\n", "\r\n");
        QTest::newRow("no end") << head + "rolled 1\n";
        QTest::newRow("no last line break") << head + "end 0";
        QTest::newRow("a line after the end") << head + "end 0\nrolled 3\n";
        QTest::newRow("a count that does not match") << head + "rolled 1\nend 2\n";
        QTest::newRow("a count spelt otherwise") << head + "rolled 1\nend 01\n";
        QTest::newRow("a number above the highest") << head + "rolled 73\nend 1\n";
        QTest::newRow("number 0") << head + "rolled 0\nend 1\n";
        QTest::newRow("a number twice") << head + "rolled 5\nchosen 5 \"a\"\nend 2\n";
        QTest::newRow("a number with a sign") << head + "rolled +5\nend 1\n";
        QTest::newRow("a number with a leading zero") << head + "rolled 05\nend 1\n";
        QTest::newRow("a number with a space") << head + "rolled 5 \nend 1\n";
        QTest::newRow("highest 0") << QByteArray(head).replace("highest 72", "highest 0") + "end 0\n";
        QTest::newRow("highest 100") << QByteArray(head).replace("highest 72", "highest 100") + "end 0\n";
        QTest::newRow("highest -1") << QByteArray(head).replace("highest 72", "highest -1") + "end 0\n";
        QTest::newRow("a field not a number") << QByteArray(head).replace("max 72", "max x") + "end 0\n";
        QTest::newRow("a field infinite") << QByteArray(head).replace("par 15", "par inf") + "end 0\n";
        QTest::newRow("a field NaN") << QByteArray(head).replace("par 15", "par nan") + "end 0\n";
        QTest::newRow("a field missing") << QByteArray(head).replace("max 72\n", "") + "end 0\n";
        QTest::newRow("an unknown line") << head + "called 5\nend 1\n";
        QTest::newRow("a name without quotes") << head + "chosen 5 幹事\nend 1\n";
        QTest::newRow("a name without its closing quote") << head + "chosen 5 \"幹事\nend 1\n";
        QTest::newRow("a quote inside a name") << head + "chosen 5 \"a\"b\"\nend 1\n";
        QTest::newRow("an unknown escape") << head + "chosen 5 \"a\\q\"\nend 1\n";
        QTest::newRow("an escape cut off") << head + "chosen 5 \"a\\\"\nend 1\n";
        QTest::newRow("an escape of a printable byte") << head + "chosen 5 \"\\x41\"\nend 1\n";
        QTest::newRow("a raw tab in a name") << head + "chosen 5 \"a\tb\"\nend 1\n";
        QTest::newRow("a name not UTF-8") << head + "chosen 5 \"\x8a\xb2\x8e\x96\"\nend 1\n";
    }
    void refusesWhatIsNotWhole()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!app::ParseKeptGame(text).has_value());
    }

    // A text cut anywhere, as a write that never finished would leave it, is no game.
    void refusesEveryCutOffText()
    {
        const QByteArray whole = app::FormatKeptGame(sampleGame());
        for (qsizetype n = 0; n < whole.size(); ++n)
            QVERIFY2(!app::ParseKeptGame(whole.left(n)).has_value(), whole.left(n).constData());
    }

    // ---- the file ----

    // What is not a whole game in a regular file is never opened as a game and never applied:
    // it is renamed beside the roster under a name a person finds, and nothing else is touched.
    void setsAsideWhatIsNotAGame_data()
    {
        addThings();
    }
    void setsAsideWhatIsNotAGame()
    {
        QFETCH(int, thing);
        make(thing);
        app::gDataFolder = bingotest::rosterFolder();
        app::TKeptGameFile file;
        QVERIFY(file.IsKeeper());
        QVERIFY(!file.Take().has_value());
        QVERIFY(!exists(keptPath()));
        const QStringList aside = setAside();
        QCOMPARE(aside.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^BINGO\\.game\\.damaged-\\d{8}-\\d{6}$")).match(aside[0]).hasMatch(),
                 qPrintable(aside[0]));
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(bingotest::rosterFolder() + u'/' + aside[0]).constData(), &st), 0);
        if (thing == Fifo)
            QVERIFY(S_ISFIFO(st.st_mode));
        if (thing == LinkToAGame) {
            QVERIFY(S_ISLNK(st.st_mode));
            QCOMPARE(readFile(bingotest::TestHome() + QStringLiteral("/elsewhere.game")), app::FormatKeptGame(sampleGame()));
        }
        // A later save makes a regular file of its own in the path's place.
        QVERIFY(file.Save(sampleGame()).isEmpty());
        QCOMPARE(::lstat(QFile::encodeName(keptPath()).constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        if (thing == LinkToAGame)
            QCOMPARE(readFile(bingotest::TestHome() + QStringLiteral("/elsewhere.game")), app::FormatKeptGame(sampleGame()));
    }

    // A second thing set aside in the same second keeps the first one's name free.
    void setsAsideTwiceWithoutReplacing()
    {
        QVERIFY(QDir().mkpath(bingotest::rosterFolder()));
        app::gDataFolder = bingotest::rosterFolder();
        app::TKeptGameFile file;
        for (int i = 0; i < 3; ++i) {
            writeFile(keptPath(), "damaged " + QByteArray::number(i));
            QVERIFY(!file.Take().has_value());
        }
        QStringList contents;
        for (const QString& name : setAside())
            contents << QString::fromLatin1(readFile(bingotest::rosterFolder() + u'/' + name));
        contents.sort();
        QCOMPARE(contents, QStringList({QStringLiteral("damaged 0"), QStringLiteral("damaged 1"), QStringLiteral("damaged 2")}));
    }

    // What a kill between naming a finished save and its rename leaves beside the file goes at
    // the next start; names of other kinds stay.
    void removesWhatAKilledSaveLeft()
    {
        writeFile(keptPath(), app::FormatKeptGame(sampleGame()));
        writeFile(keptPath() + QStringLiteral(".Ab3xYz"), "half a save");
        writeFile(keptPath() + QStringLiteral(".notes"), "the operator's own");
        app::gDataFolder = bingotest::rosterFolder();
        app::TKeptGameFile file;
        QVERIFY(file.Take() == sampleGame());
        QCOMPARE(keptNames(), QStringList({QStringLiteral("BINGO.game"), QStringLiteral("BINGO.game.lock"),
                                           QStringLiteral("BINGO.game.notes")}));
    }

    // Only one keeper at a time: the other offers nothing, writes nothing, removes nothing.
    void oneKeeperAtATime()
    {
        writeFile(keptPath(), app::FormatKeptGame(sampleGame()));
        app::gDataFolder = bingotest::rosterFolder();
        auto first = std::make_unique<app::TKeptGameFile>();
        app::TKeptGameFile second;
        QVERIFY(first->IsKeeper());
        QVERIFY(!second.IsKeeper());
        QVERIFY(!second.Take().has_value());
        QVERIFY(second.Save(KeptGame{5, 5, 5, {}}).isEmpty());
        second.Forget();
        QCOMPARE(readFile(keptPath()), app::FormatKeptGame(sampleGame()));
        // The lock goes with its keeper.
        first.reset();
        app::TKeptGameFile third;
        QVERIFY(third.IsKeeper());
        QVERIFY(third.Take() == sampleGame());
    }

    // ---- the main window ----

    // A new game and each settle, rolled or chosen, are on disk as the board shows them.
    void keptAsItGoes()
    {
        start();
        QVERIFY(keptNames() == QStringList({QStringLiteral("BINGO.game.lock")}));
        d->edit("nedtPar")->SetValue(40);
        d->newGame(20);
        QVERIFY(keptGame() == (KeptGame{20, 20, 40, {}}));
        d->edit("nedtMax")->SetValue(33);
        std::vector<int> order;
        for (int i = 0; i < 12; ++i) {
            const int chancesBefore = d->chanceDialogs;
            QVERIFY(d->draw());
            order.push_back(d->display()->Caption().toInt());
            const std::optional<KeptGame> kept = keptGame();
            QVERIFY(kept.has_value());
            QCOMPARE(numbersOf(*kept), order);
            QCOMPARE(kept->highest, 20);
            QCOMPARE(kept->maxField, 33.0L);
            QCOMPARE(kept->parField, 40.0L);
            const KeptCall& last = kept->calls.back();
            QCOMPARE(last.chosen, d->chanceDialogs > chancesBefore);
            QCOMPARE(last.member, last.chosen ? QStringLiteral("幹事") : QString());
        }
        QVERIFY(d->chanceDialogs > 0);
        QVERIFY(d->chanceDialogs < 12);
        QCOMPARE(keptNames(), QStringList({QStringLiteral("BINGO.game"), QStringLiteral("BINGO.game.lock")}));
    }

    // The question after the roster, and "はい" lays the board out again as it was.
    void resumedAsItWas_data()
    {
        QTest::addColumn<KeptGame>("game");
        QTest::addColumn<bool>("over");
        QTest::newRow("in the middle, the field changed since") << sampleGame() << false;
        QTest::newRow("a new game with nothing called") << KeptGame{30, 30, 100, {}} << false;
        KeptGame full{3, 3, 0, {{2, false, {}}, {3, true, QStringLiteral("x")}, {1, false, {}}}};
        QTest::newRow("every number called") << full << true;
        QTest::newRow("fractional fields") << KeptGame{99, 42.5L, 7.75L, {{99, false, {}}}} << false;
    }
    void resumedAsItWas()
    {
        QFETCH(KeptGame, game);
        QFETCH(bool, over);
        writeFile(keptPath(), app::FormatKeptGame(game));
        start();

        QCOMPARE(msgs->Shown().size(), 1);
        const platform::MessageRecord& question = msgs->Shown().front();
        QCOMPARE(question.text, bingotest::kResume);
        QCOMPARE(question.kind, platform::TMsgDlgType::mtInformation);
        QCOMPARE(question.heading, QStringLiteral("BINGO!"));
        QCOMPARE(question.buttons, platform::mbYes | platform::mbNo);

        std::vector<int> called = numbersOf(game);
        std::vector<int> sorted = called;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(d->highlighted(), sorted);
        QCOMPARE(d->called(), sorted);
        QCOMPARE(d->window()->Game().Zansu(), game.highest - int(called.size()));
        auto* board = bingotest::child<QWidget>(d->window(), "pnlAllNo");
        QCOMPARE(board->findChildren<controls::TWakuLabel*>(QRegularExpression(QStringLiteral("^lblNo\\d\\d$"))).size(),
                 qsizetype(game.highest));
        QCOMPARE(d->display()->Caption(), called.empty() ? QString() : QString::number(called.back()));
        QCOMPARE(d->edit("nedtMax")->Value(), shown(game.maxField));
        QCOMPARE(d->edit("nedtPar")->Value(), shown(game.parField));
        QCOMPARE(d->button("bbtnStart")->isEnabled(), !over);
        QVERIFY(!d->button("bbtnEnd")->isEnabled());
        // A game that is over is left behind; one that goes on is kept until the next settle.
        QCOMPARE(exists(keptPath()), !over);
        if (over)
            return;

        QVERIFY(d->draw());
        const std::optional<KeptGame> kept = keptGame();
        QVERIFY(kept.has_value());
        called.push_back(d->display()->Caption().toInt());
        QCOMPARE(numbersOf(*kept), called);
        QCOMPARE(kept->highest, game.highest);
    }

    // "いいえ" forgets the game and the start is the usual one.
    void declinedIsForgotten()
    {
        writeFile(keptPath(), app::FormatKeptGame(sampleGame()));
        msgs->AnswerNext(platform::mrNo);
        start();
        QCOMPARE(msgs->Texts(), QStringList({bingotest::kResume}));
        QVERIFY(!exists(keptPath()));
        QVERIFY(setAside().isEmpty());
        QVERIFY(d->highlighted().empty());
        QVERIFY(!d->button("bbtnStart")->isEnabled());
        QCOMPARE(d->edit("nedtMax")->Value(), 72.0L);
        QCOMPARE(d->display()->Caption(), QString());
    }

    // What is not a game: the usual start, no question, and the thing set aside.
    void notAGameStartsAsUsual_data()
    {
        addThings();
    }
    void notAGameStartsAsUsual()
    {
        QFETCH(int, thing);
        make(thing);
        start();
        QVERIFY(msgs->Shown().isEmpty());
        QVERIFY(d->highlighted().empty());
        QVERIFY(!d->button("bbtnStart")->isEnabled());
        QCOMPARE(setAside().size(), 1);
        QVERIFY(!exists(keptPath()));
    }

    // A normal end leaves only the roster: the quit answered "はい", or every number called.
    // A quit answered "いいえ" keeps the game.
    void normalEndForgets()
    {
        start();
        d->newGame(3);
        QVERIFY(d->draw());
        msgs->AnswerNext(platform::mrNo);
        d->window()->close();
        QVERIFY(d->window()->isVisible());
        QVERIFY(exists(keptPath()));
        d->window()->close();
        QVERIFY(!d->window()->isVisible());
        QVERIFY(!exists(keptPath()));
        d.reset();

        start();
        d->newGame(3);
        msgs->OnShow([](const platform::MessageRecord& m) {
            // The last number is on disk while its message is up.
            if (m.text == bingotest::kAllCalled)
                QVERIFY(keptGame().has_value() && keptGame()->calls.size() == 3);
        });
        for (int i = 0; i < 3; ++i)
            QVERIFY(d->draw());
        QVERIFY(msgs->Texts().endsWith(bingotest::kAllCalled));
        QVERIFY(!exists(keptPath()));
        QCOMPARE(keptNames(), QStringList({QStringLiteral("BINGO.game.lock")}));
    }

    // A write that fails leaves the game going: the settle completes, the failure is reported
    // once (the roster's wording), and again only after a write has worked in between.
    void failedWriteReportedOnce()
    {
        start();
        d->edit("nedtPar")->SetValue(1);
        d->newGame(40);
        const QString folder = bingotest::rosterFolder();
        QVERIFY(QDir(folder).removeRecursively());
        const QString expected = QStringLiteral("ファイル \"%1\" を作成できません。").arg(keptPath());
        for (int i = 0; i < 2; ++i) {
            QVERIFY(d->draw());
            QCOMPARE(d->highlighted().size(), std::size_t(i + 1));
            QVERIFY(d->button("bbtnStart")->isEnabled());
        }
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY2(msgs->Errors().first().startsWith(expected), qPrintable(msgs->Errors().first()));

        QVERIFY(QDir().mkpath(folder));
        QVERIFY(d->draw());
        QCOMPARE(keptGame()->calls.size(), std::size_t(3));
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(d->draw());
        QCOMPARE(msgs->Errors().size(), 2);
        QCOMPARE(d->highlighted().size(), std::size_t(4));
    }

    // While another copy keeps its game, this one neither offers nor overwrites it.
    void secondCopyLeavesTheFirstOnesGame()
    {
        writeFile(keptPath(), app::FormatKeptGame(sampleGame()));
        app::gDataFolder = bingotest::rosterFolder();
        app::TKeptGameFile first;
        QVERIFY(first.IsKeeper());
        start();
        QVERIFY(msgs->Shown().isEmpty());
        d->newGame(10);
        QVERIFY(d->draw());
        d->window()->close();
        QCOMPARE(readFile(keptPath()), app::FormatKeptGame(sampleGame()));
    }
};

BINGO_TEST_MAIN(TestKeptGame)
#include "tst_keptgame.moc"
