// The game session without a window: a new game, the roll and its settle, the chance handed to
// a member and back, the end of a game, the kept game written as it goes, taken back after a
// cut-off run and forgotten at a normal end, and a failed write reported once. Real files in
// the test's private data folder; the draws are scripted.

#include "app/CommonU.h"
#include "app/GameSession.h"
#include "app/KeptGame.h"
#include "platform/core/Exception.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RosterFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

using app::KeptCall;
using app::KeptGame;
using app::TChanceChoice;
using app::TGameSession;
using app::TSettled;

Q_DECLARE_METATYPE(KeptGame)

namespace {

QString keptPath()
{
    return bingotest::rosterFolder() + QStringLiteral("/BINGO.game");
}

std::optional<KeptGame> keptGame()
{
    QFile f(keptPath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return app::ParseKeptGame(f.readAll());
}

bool kept()
{
    return QFile::exists(keptPath());
}

std::vector<int> numbersOf(const KeptGame& game)
{
    std::vector<int> out;
    for (const KeptCall& call : game.calls)
        out.push_back(call.number);
    return out;
}

std::vector<int> calledIn(const TGameSession& session)
{
    std::vector<int> out;
    for (const engine::TrecBINGO& slot : session.Game().aryBINGO())
        if (slot.CFLG)
            out.push_back(slot.BNO);
    return out;
}

} // namespace

class TestGameSession : public QObject {
    Q_OBJECT

    // Each draw takes the next scripted value (within its range), 0 once the script is out: a
    // roll then shows the lowest uncalled number and a chance test hits at any percentage
    // above 0.
    std::deque<int> draws;
    std::unique_ptr<TGameSession> s;
    // What the chance handed over, and how the member answers.
    QStringList handedLists;
    std::optional<TChanceChoice> answer;

    TGameSession* fresh()
    {
        s = std::make_unique<TGameSession>(
            [this](int range) {
                if (draws.empty())
                    return 0;
                const int v = draws.front();
                draws.pop_front();
                return v % range;
            },
            [] {});
        return s.get();
    }

    // The first show of the window: the roster, then the keeper of the kept game.
    std::optional<KeptGame> started()
    {
        fresh();
        s->StartUp();
        return s->TakeKeptGame();
    }

    TSettled draw(std::int64_t percentage = 0, long double maxField = 10, long double parField = 0)
    {
        s->StartRoll();
        s->Roll();
        return s->Settle(percentage, maxField, parField, [this](const QString& list) {
            handedLists.append(list);
            return answer;
        });
    }

private slots:
    void init()
    {
        QDir(bingotest::rosterFolder()).removeRecursively();
        draws.clear();
        handedLists.clear();
        answer.reset();
    }

    void cleanup() { s.reset(); }

    void startUpMakesTheRosterAndKeepsNothingYet()
    {
        QVERIFY(!started().has_value());
        QCOMPARE(s->Fsl(), QStringList{QStringLiteral("幹事")});
        QCOMPARE(app::gDataFolder, bingotest::rosterFolder());
        QVERIFY(!kept());
        QVERIFY(!s->Settled().has_value());
    }

    void newGame_data()
    {
        QTest::addColumn<int>("highest");
        QTest::addColumn<double>("maxField");
        QTest::newRow("one number") << 1 << 1.0;
        QTest::newRow("the usual 72") << 72 << 72.0;
        QTest::newRow("99, the field left at a fraction") << 99 << 99.5;
    }
    void newGame()
    {
        QFETCH(int, highest);
        QFETCH(double, maxField);
        started();
        // The roster changed since start-up: the new game reads it again.
        bingotest::writeRoster("Hanako\r\nTaro\r\n");
        QVERIFY(s->NewGame(highest, maxField, 15).isEmpty());
        QCOMPARE(s->Game().MaxNo(), highest);
        QCOMPARE(s->Game().Zansu(), highest);
        QVERIFY(calledIn(*s).empty());
        QCOMPARE(s->Fsl(), QStringList({QStringLiteral("Hanako"), QStringLiteral("Taro")}));
        QVERIFY(!s->Settled().has_value());
        QVERIFY(keptGame() == (KeptGame{highest, maxField, 15, {}}));
    }

    // A roster that cannot be read stops the new game before anything of the old one changed.
    void newGameWithoutARosterKeepsTheOldGame()
    {
        started();
        QVERIFY(s->NewGame(5, 5, 0).isEmpty());
        QVERIFY(draw().called);
        QVERIFY(QFile::remove(bingotest::RosterPath()));
        const QString error = bingotest::ErrorOf<platform::Exception>([this] { s->NewGame(10, 10, 0); });
        QVERIFY2(error.startsWith(QStringLiteral("ファイル %1 は開けません。").arg(bingotest::RosterPath())), qPrintable(error));
        QCOMPARE(s->Game().MaxNo(), 5);
        QCOMPARE(calledIn(*s), std::vector<int>{1});
        QCOMPARE(s->Settled(), std::optional<std::int32_t>(1));
        QCOMPARE(numbersOf(*keptGame()), std::vector<int>{1});
    }

    // The settle takes the number the roll showed, or the member's choice when the chance hits;
    // a hand-off closed without a choice changes nothing.
    void settle_data()
    {
        QTest::addColumn<int>("percentage");
        QTest::addColumn<int>("chosen");   // the member's number; 0: closed without one
        QTest::addColumn<bool>("handed");
        QTest::addColumn<bool>("called");
        QTest::addColumn<int>("number");
        QTest::newRow("no chance: the rolled number") << 0 << 0 << false << true << 3;
        QTest::newRow("a chance: the member's number") << 100 << 5 << true << true << 5;
        QTest::newRow("a chance: the member takes the rolled one") << 100 << 3 << true << true << 3;
        QTest::newRow("a chance closed without a choice") << 100 << 0 << true << false << 0;
    }
    void settle()
    {
        QFETCH(int, percentage);
        QFETCH(int, chosen);
        QFETCH(bool, handed);
        QFETCH(bool, called);
        QFETCH(int, number);
        started();
        QVERIFY(s->NewGame(6, 6, 15).isEmpty());
        QVERIFY(draw().called);   // 1, the lowest
        if (chosen)
            answer = TChanceChoice{chosen, QStringLiteral("花子")};
        draws = {1};              // the roll shows the second uncalled number, 3
        s->StartRoll();
        QCOMPARE(s->Roll(), 3);
        const TSettled settled = s->Settle(percentage, 7, 40, [this](const QString& list) {
            handedLists.append(list);
            return answer;
        });

        QCOMPARE(handedLists, handed ? QStringList{QStringLiteral("2,3,4,5,6")} : QStringList());
        QCOMPARE(settled.called, called);
        QVERIFY(settled.keepFailure.isEmpty());
        QVERIFY(!settled.over);
        if (!called) {
            QCOMPARE(calledIn(*s), std::vector<int>{1});
            QCOMPARE(s->Game().Zansu(), 5);
            QCOMPARE(s->Settled(), std::optional<std::int32_t>(1));
            QCOMPARE(numbersOf(*keptGame()), std::vector<int>{1});
            return;
        }
        QCOMPARE(settled.number, number);
        QVERIFY(!s->Game().IsUncalled(number));
        QCOMPARE(s->Game().Zansu(), 4);
        QCOMPARE(s->Settled(), std::optional<std::int32_t>(number));
        // On disk with the fields as they are at the stop, the member named by the chance.
        const std::optional<KeptGame> game = keptGame();
        QVERIFY(game.has_value());
        QCOMPARE(numbersOf(*game), (std::vector<int>{1, number}));
        QCOMPARE(game->maxField, 7.0L);
        QCOMPARE(game->parField, 40.0L);
        QCOMPARE(game->calls.back().chosen, handed);
        QCOMPARE(game->calls.back().member, handed ? QStringLiteral("花子") : QString());
    }

    // A stop before the first tick draws from the snapshot there and then.
    void stopBeforeTheFirstTick()
    {
        started();
        QVERIFY(s->NewGame(4, 4, 0).isEmpty());
        s->StartRoll();
        QVERIFY(!s->Rolled());
        draws = {2};
        const TSettled settled = s->Settle(0, 4, 0, [](const QString&) { return std::optional<TChanceChoice>(); });
        QVERIFY(settled.called);
        QCOMPARE(settled.number, 3);
        QCOMPARE(calledIn(*s), std::vector<int>{3});
        // The next roll starts afresh.
        s->StartRoll();
        QVERIFY(!s->Rolled());
    }

    // The last number ends the game; it stays on disk until the game-over message is answered
    // (Forget), and nothing is left after.
    void gameOver()
    {
        started();
        QVERIFY(s->NewGame(3, 3, 0).isEmpty());
        std::vector<bool> over;
        for (int i = 0; i < 3; ++i)
            over.push_back(draw().over);
        QCOMPARE(over, (std::vector<bool>{false, false, true}));
        QVERIFY(!s->Game().HasUncalled());
        QCOMPARE(numbersOf(*keptGame()), (std::vector<int>{1, 2, 3}));
        s->Forget();
        QVERIFY(!kept());
    }

    // The quit (Close) and the session's end are normal ends: nothing is kept after them.
    void normalEndsForget()
    {
        started();
        QVERIFY(s->NewGame(5, 5, 0).isEmpty());
        QVERIFY(draw().called);
        QVERIFY(kept());
        s->Close();
        QVERIFY(s->Fsl().isEmpty());
        QVERIFY(!kept());

        started();
        QVERIFY(s->NewGame(5, 5, 0).isEmpty());
        QVERIFY(kept());
        s.reset();
        QVERIFY(!kept());
    }

    // What a cut-off run left comes back as it was and goes on being kept; a game with nothing
    // left is over and no longer kept.
    void restore_data()
    {
        QTest::addColumn<KeptGame>("game");
        QTest::addColumn<bool>("over");
        QTest::newRow("in the middle") << KeptGame{72, 50, 15, {{17, false, {}}, {5, true, QStringLiteral("幹事")}}} << false;
        QTest::newRow("nothing called yet") << KeptGame{30, 30, 100, {}} << false;
        QTest::newRow("every number called") << KeptGame{3, 3, 0, {{2, false, {}}, {3, true, QStringLiteral("x")}, {1, false, {}}}}
                                             << true;
    }
    void restore()
    {
        QFETCH(KeptGame, game);
        QFETCH(bool, over);
        QVERIFY(QDir().mkpath(bingotest::rosterFolder()));
        QFile file(keptPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(app::FormatKeptGame(game));
        file.close();

        const std::optional<KeptGame> taken = started();
        QVERIFY(taken == game);
        s->Restore(*taken);
        std::vector<int> called = numbersOf(game);
        std::vector<int> sorted = called;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(s->Game().MaxNo(), game.highest);
        QCOMPARE(calledIn(*s), sorted);
        QCOMPARE(s->Game().Zansu(), game.highest - int(called.size()));
        QCOMPARE(s->Settled(), called.empty() ? std::nullopt : std::optional<std::int32_t>(called.back()));
        QCOMPARE(kept(), !over);
        if (over)
            return;

        const TSettled settled = draw(0, 12, 34);
        QVERIFY(settled.called);
        called.push_back(settled.number);
        const std::optional<KeptGame> now = keptGame();
        QVERIFY(now.has_value());
        QCOMPARE(numbersOf(*now), called);
        QCOMPARE(now->highest, game.highest);
        QCOMPARE(now->maxField, 12.0L);
        QVERIFY(std::equal(game.calls.begin(), game.calls.end(), now->calls.begin()));
    }

    // A write that fails leaves the game going; its text comes back once, and again only after a
    // write has worked in between. The report is the file error of the roster's wording.
    void failedWriteReportedOnce()
    {
        started();
        QVERIFY(s->NewGame(40, 40, 0).isEmpty());
        QVERIFY(QDir(bingotest::rosterFolder()).removeRecursively());
        const QString expected = QStringLiteral("ファイル \"%1\" を作成できません。").arg(keptPath());

        QStringList failures;
        for (int i = 0; i < 2; ++i) {
            const TSettled settled = draw();
            QVERIFY(settled.called);
            failures.append(settled.keepFailure);
        }
        QVERIFY2(failures[0].startsWith(expected), qPrintable(failures[0]));
        QCOMPARE(failures[1], QString());
        QCOMPARE(calledIn(*s), (std::vector<int>{1, 2}));
        QCOMPARE(bingotest::ErrorOf<platform::FileCreateError>([&] { app::ReportKeepFailure(failures[0]); }), failures[0]);
        QCOMPARE(bingotest::ErrorOf<platform::FileCreateError>([] { app::ReportKeepFailure(QString()); }),
                 QStringLiteral("no error"));

        QVERIFY(QDir().mkpath(bingotest::rosterFolder()));
        QCOMPARE(draw().keepFailure, QString());
        QCOMPARE(numbersOf(*keptGame()), (std::vector<int>{1, 2, 3}));

        QVERIFY(QDir(bingotest::rosterFolder()).removeRecursively());
        const QString again = draw().keepFailure;
        QVERIFY2(again.startsWith(expected), qPrintable(again));
        QCOMPARE(s->Game().Zansu(), 36);
    }
};

BINGO_CORE_TEST_MAIN(TestGameSession)
#include "tst_gamesession.moc"
