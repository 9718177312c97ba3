// The game: pool, snapshot, draw, settle, end, chance rule and the uncalled-number list.

#include "engine/BINGOGame.h"

#include <QObject>
#include <QTest>
#include <deque>

using engine::TBINGOGame;

namespace {

// A random source that answers from a script, and records the ranges asked for.
struct ScriptedRandom {
    // Answers leave from the front. Once the script is empty each draw yields 0, so a test that
    // sets none still picks index 0.
    std::deque<int> answers;
    std::vector<int> ranges;
    int seeds = 0;

    // Both callbacks capture `this`, so the ScriptedRandom must outlive the game and keep its
    // address. The tests declare it before the game for that reason: locals are destroyed in
    // reverse order.
    TBINGOGame game()
    {
        return TBINGOGame(
            [this](int range) {
                ranges.push_back(range);
                const int a = answers.empty() ? 0 : answers.front();
                if (!answers.empty())
                    answers.pop_front();
                return a;
            },
            [this] { ++seeds; });
    }
};

// Reads the flags of the pool slots and not the counter, so a test can compare Zansu, the flags
// and the snapshot as separate records of the same state.
std::vector<int> uncalled(const TBINGOGame& g)
{
    std::vector<int> out;
    for (const auto& slot : g.aryBINGO())
        if (!slot.CFLG)
            out.push_back(slot.BNO);
    return out;
}

} // namespace

class TestGame : public QObject {
    Q_OBJECT
private slots:
    void newGameBuildsAnUncalledPool()
    {
        ScriptedRandom r;
        TBINGOGame g = r.game();
        QCOMPARE(g.MaxNo(), 0);
        QCOMPARE(g.Zansu(), 0);
        QVERIFY(g.aryBINGO().empty());

        g.NewGame(5);
        QCOMPARE(g.MaxNo(), 5);
        QCOMPARE(g.Zansu(), 5);
        // One seeding in all up to here, for constructing the game and starting it together.
        QCOMPARE(r.seeds, 1);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(g.aryBINGO()[std::size_t(i)].BNO, i + 1);
            QVERIFY(!g.aryBINGO()[std::size_t(i)].CFLG);
        }
    }

    void settlesShrinkTheSnapshot()
    {
        ScriptedRandom r;
        TBINGOGame g = r.game();
        g.NewGame(10);
        for (int n : {3, 7, 10})
            g.CallNo(n);
        QCOMPARE(g.Zansu(), 7);
        g.StartRoll();
        // The snapshot keeps pool order and closes the gaps left by called numbers, so from here
        // on an index no longer equals number minus one.
        QCOMPARE(g.aryNO(), (std::vector<int>{1, 2, 4, 5, 6, 8, 9}));
        QCOMPARE(uncalled(g), g.aryNO());

        // The answers are indexes into the seven snapshot entries, not numbers: index 0 gives 1,
        // index 6 the last entry 9, and index 3 gives 5.
        r.answers = {0, 6, 3};
        QCOMPARE(g.RollNo(), 1);
        QCOMPARE(g.RollNo(), 9);
        QCOMPARE(g.RollNo(), 5);
        // The range stays 7 over all three rolls, since rolling alone takes nothing out of the
        // snapshot.
        QCOMPARE(r.ranges, (std::vector<int>{7, 7, 7}));
    }

    void newGameDiscardsEveryCall()
    {
        ScriptedRandom r;
        TBINGOGame g = r.game();
        g.NewGame(4);
        g.CallNo(2);
        g.CallNo(4);
        g.NewGame(6);
        QCOMPARE(g.Zansu(), 6);
        QCOMPARE(uncalled(g), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }

    void rollAfterNewGameMidRollStaysInTheOldSnapshot()
    {
        ScriptedRandom r;
        TBINGOGame g = r.game();
        g.NewGame(3);
        g.CallNo(1);
        g.StartRoll();   // snapshot 2, 3
        g.NewGame(50);   // confirmed during the roll: Zansu 50, snapshot still two entries
        // Index 1 of the old snapshot {2, 3} is 3. The range asked for must be 2, because an index
        // drawn for the new pool of 50 could point past the end of the snapshot.
        r.answers = {1};
        QCOMPARE(g.RollNo(), 3);
        QCOMPARE(r.ranges.back(), 2);
        // Only a new StartRoll brings the fifty numbers of the new game into the snapshot.
        g.StartRoll();
        QCOMPARE(int(g.aryNO().size()), 50);
    }

    void gameEndsOnTheLastFlagWhateverItsPlace()
    {
        ScriptedRandom r;
        TBINGOGame g = r.game();
        g.NewGame(1);
        g.StartRoll();
        QCOMPARE(g.RollNo(), 1);
        g.CallNo(1);
        QVERIFY(!g.HasUncalled());
        QCOMPARE(g.Zansu(), 0);

        g.NewGame(3);
        // The highest number goes first and the middle one last, so an end test that looked only
        // at the last slot or at the order of calls would fail here.
        for (int n : {3, 1}) {
            g.CallNo(n);
            QVERIFY(g.HasUncalled());
        }
        g.CallNo(2);
        QVERIFY(!g.HasUncalled());
    }

    void callNoRefusesWhatIsNotAnUncalledNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("above the pool") << 6;
        // This row relies on the test body calling 2 before it tries the row's number.
        QTest::newRow("already called") << 2;
    }
    void callNoRefusesWhatIsNotAnUncalledNumber()
    {
        QFETCH(int, number);
        ScriptedRandom r;
        TBINGOGame g = r.game();
        g.NewGame(5);
        g.CallNo(2);
        // Caught by hand because the message, with the refused number in it, is checked as well as
        // the type.
        try {
            g.CallNo(number);
            QFAIL("the number was called");
        } catch (const engine::GameError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("%1 はまだ選択されていない数ではありません").arg(number));
        }
        // The refused call must change nothing: five numbers less the earlier call of 2 leave
        // four, in the counter and in the flags alike.
        QCOMPARE(g.Zansu(), 4);
        QCOMPARE(uncalled(g), (std::vector<int>{1, 3, 4, 5}));
    }

    void gameWithoutNumbersIsRefused()
    {
        ScriptedRandom r;
        TBINGOGame g = r.game();
        try {
            g.NewGame(0);
            QFAIL("a game of no numbers began");
        } catch (const engine::GameError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("ゲームの最大値は 1 以上でなければなりません"));
        }
    }

    void rollWithoutSnapshotIsRefused()
    {
        ScriptedRandom r;
        TBINGOGame g = r.game();
        QVERIFY_THROWS_EXCEPTION(engine::GameError, g.RollNo());
    }

    void chanceHitComparesTheDrawWithThePercentage_data()
    {
        QTest::addColumn<qint64>("percentage");
        QTest::addColumn<int>("draw");
        QTest::addColumn<bool>("fires");
        // The chance fires when the draw is below the percentage. With 15, the draws 0 to 14 fire,
        // which is 15 out of 100, and 15 is the first that does not.
        QTest::newRow("15, draw 14") << qint64(15) << 14 << true;
        QTest::newRow("15, draw 15") << qint64(15) << 15 << false;
        QTest::newRow("1, draw 0") << qint64(1) << 0 << true;
        QTest::newRow("0 never") << qint64(0) << 0 << false;
        QTest::newRow("negative never") << qint64(-5) << 0 << false;
        QTest::newRow("100 always") << qint64(100) << 99 << true;
        QTest::newRow("1, draw 99") << qint64(1) << 99 << false;
    }
    void chanceHitComparesTheDrawWithThePercentage()
    {
        QFETCH(qint64, percentage);
        QFETCH(int, draw);
        QFETCH(bool, fires);
        ScriptedRandom r;
        TBINGOGame g = r.game();
        r.answers = {draw};
        QCOMPARE(g.ChanceHit(percentage), fires);
        // One draw out of 100 is expected in each row, also for 0, negative and 100, where its
        // value cannot change the outcome.
        QCOMPARE(r.ranges, std::vector<int>{100});
    }

    void noListJoinsTheUncalledNumbers()
    {
        ScriptedRandom r;
        TBINGOGame g = r.game();
        g.NewGame(12);
        QCOMPARE(g.MakeNoList(), std::string("1,2,3,4,5,6,7,8,9,10,11,12"));
        // Calls everything but 3, 7 and 12, which leaves gaps at the start, in the middle and
        // before the last entry of the list.
        for (int n = 1; n <= 12; ++n)
            if (n != 3 && n != 7 && n != 12)
                g.CallNo(n);
        QCOMPARE(g.MakeNoList(), std::string("3,7,12"));
        g.CallNo(3);
        g.CallNo(7);
        QCOMPARE(g.MakeNoList(), std::string("12"));
        g.CallNo(12);
        // With nothing left the list is an empty string, without a stray comma.
        QCOMPARE(g.MakeNoList(), std::string());
    }
};

// The engine has no Qt side: no application object, no environment to prepare.
QTEST_APPLESS_MAIN(TestGame)
#include "tst_game.moc"
