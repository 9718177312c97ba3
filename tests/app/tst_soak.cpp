// A long soak of the main window: whole games with random highest numbers and percentages,
// scripted chance dialogs (chosen numbers, refused numbers, closes without a choice), new games
// confirmed in the middle of rolls, refused new games, and roster edits. After every step the
// game, the board and the buttons agree, and no window or control is left behind.
// BINGO_SOAK_GAMES sets the number of games (default 300; scripts/soak plays 2,000),
// BINGO_SOAK_SEED the script's seed. Every chance dialog plays its chime, as in the program.

#include "app/FrmMainU.h"
#include "app/FrmSettingU.h"
#include "app/FrmSpU.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "platform/widgets/Color.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/MessageScript.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

using bingotest::child;
using bingotest::kAllCalled;
using bingotest::kNoChoice;
using bingotest::MainWindowDriver;
using bingotest::MessageScript;

namespace {

int fromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// Open file descriptors of this process: every sound pipeline holds some while it exists.
int openFiles()
{
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// The button states of the main window.
enum class Phase { Ready, Rolling, Finished };

} // namespace

class TestSoak : public bingotest::MainWindowTest {
    Q_OBJECT

    std::mt19937_64 rng;
    QElapsedTimer clock;
    app::TFrmMain* w = nullptr;
    QWidget* board = nullptr;
    qsizetype widgetsBesideCells = -1;
    int filesAtGame20 = -1;   // by then every sound of the window has its pipeline
    QString failure;   // the first broken property, with the step it followed

    // Figures of the run.
    int games = 0;   // to start in all
    int gamesStarted = 0;
    int gamesFinished = 0;
    int steps = 0;
    int chosen = 0;
    int refused = 0;
    int closedWithoutChoice = 0;
    int midRollNewGames = 0;
    int refusedNewGames = 0;
    int rosterSaves = 0;
    int rosterEditsDropped = 0;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    void expect(bool ok, const QString& what, const char* step)
    {
        if (!ok && failure.isEmpty())
            failure = QStringLiteral("%1 after %2 (game %3, step %4)").arg(what, QLatin1String(step)).arg(gamesStarted).arg(steps);
    }

    // Every property that must hold between two steps.
    void check(Phase phase, const char* step)
    {
        ++steps;
        const engine::TBINGOGame& game = w->Game();
        std::set<int> called;
        int uncalled = 0;
        for (const engine::TrecBINGO& slot : game.aryBINGO()) {
            if (slot.CFLG)
                called.insert(slot.BNO);
            else
                ++uncalled;
        }
        expect(game.Zansu() == uncalled, QStringLiteral("Zansu %1, uncalled slots %2").arg(game.Zansu()).arg(uncalled), step);

        // One pass over the board: the cells are 1 .. MaxNo, the sky-blue ones the called ones.
        std::set<int> cells, blue;
        for (QObject* o : board->children()) {
            auto* cell = qobject_cast<controls::TWakuLabel*>(o);
            if (!cell || !cell->objectName().startsWith(QLatin1String("lblNo")))
                continue;
            const int n = cell->objectName().mid(5).toInt();
            cells.insert(n);
            if (cell->Color() == platform::clSkyBlue)
                blue.insert(n);
            else
                expect(cell->Color() == platform::clWhite, QStringLiteral("cell %1 neither white nor sky blue").arg(n), step);
        }
        expect(int(cells.size()) == game.MaxNo() && (cells.empty() || (*cells.begin() == 1 && *cells.rbegin() == game.MaxNo())),
               QStringLiteral("%1 cells for the highest number %2").arg(cells.size()).arg(game.MaxNo()), step);
        expect(blue == called, QStringLiteral("%1 sky-blue cells, %2 called numbers").arg(blue.size()).arg(called.size()), step);

        const bool start = d->button("bbtnStart")->isEnabled();
        const bool end = d->button("bbtnEnd")->isEnabled();
        const bool wantStart = phase == Phase::Ready;
        const bool wantEnd = phase == Phase::Rolling;
        expect(start == wantStart && end == wantEnd,
               QStringLiteral("buttons start %1 end %2, phase %3").arg(start).arg(end).arg(int(phase)), step);
        expect((phase == Phase::Finished) == !game.HasUncalled(), QStringLiteral("finished phase and the pool disagree"), step);

        // Nothing left behind: no dialog, and exactly the board's cells besides the window's own
        // widgets.
        expect(w->findChildren<QDialog*>(Qt::FindDirectChildrenOnly).isEmpty(), QStringLiteral("a dialog outlived its step"), step);
        const qsizetype widgets = QApplication::allWidgets().size() - qsizetype(cells.size());
        if (widgetsBesideCells < 0)
            widgetsBesideCells = widgets;
        expect(widgets == widgetsBesideCells, QStringLiteral("%1 widgets besides the cells, first %2").arg(widgets).arg(widgetsBesideCells), step);
        expect(msgs->Errors().isEmpty(), QStringLiteral("error report: ") + msgs->Errors().join(u'|'), step);
    }

    // Answers a chance dialog: a number of its list, sometimes after a refused one, or no
    // choice at all.
    void answerChance(app::TFrmSp* dialog)
    {
        const QStringList list = dialog->NOLST().split(u',');
        const int r = pick(0, 99);
        if (r < 15) {
            ++closedWithoutChoice;
            dialog->close();
            return;
        }
        if (r < 40) {
            ++refused;
            const std::vector<int> called = d->called();
            const int wrong = called.empty() || chance(0.3) ? 0 : called[std::size_t(pick(0, int(called.size()) - 1))];
            if (wrong == 0)
                QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
            else
                MainWindowDriver::choose(dialog, wrong);
            if (chance(0.3)) {
                ++closedWithoutChoice;
                dialog->close();
                return;
            }
        }
        ++chosen;
        MainWindowDriver::choose(dialog, list[pick(0, int(list.size()) - 1)].toInt());
    }

    // Rewrites the roster in the editor and saves it, or closes the editor without saving.
    void editRoster()
    {
        QStringList names;
        for (int i = pick(1, 6); i > 0; --i)
            names << QStringLiteral("会員%1").arg(pick(1, 999));
        const bool save = chance(0.8);
        bingotest::WhenModalShows<app::TFrmSetting>([&](app::TFrmSetting* editor) {
            child<QPlainTextEdit>(editor, "memBINGO")->setPlainText(names.join(u'\n'));
            if (save)
                QTest::mouseClick(child<QPushButton>(editor, "Button1"), Qt::LeftButton);
            else
                editor->close();
        });
        const QStringList before = w->Roster();
        w->findChild<QAction*>(QStringLiteral("N1"))->trigger();
        (save ? rosterSaves : rosterEditsDropped) += 1;
        check(Phase::Ready, "a roster edit");
        // The roster in memory changes with the next new game, which reads the file again.
        newGame();
        expect(w->Roster() == (save ? names : before), QStringLiteral("the roster after the edit"), "a roster edit");
    }

    void newGame()
    {
        d->edit("nedtMax")->SetValue(pick(1, 99));
        // Percentages over the whole range, most of them low as they are in play (a chance
        // dialog takes the longest of all steps).
        d->edit("nedtPar")->SetValue(chance(0.2) ? pick(0, 100) : pick(0, 12));
        d->button("BitBtn3")->click();
        ++gamesStarted;
        check(Phase::Ready, "a new game");
        expect(w->Game().Zansu() == w->Game().MaxNo() && d->called().empty(), QStringLiteral("a new game is not fresh"), "a new game");
        // Between games no dialog's sound is left open: a chime that outlived its dialog would
        // add its pipeline's files at every chance. An output whose stream was still being made
        // is taken down in a thread of its own (sound/Pipeline.cpp), on a busy machine a while
        // after its dialog: its files are waited for, 30 s at most.
        int files = openFiles();
        if (gamesStarted == 20) {
            filesAtGame20 = files;
        } else if (gamesStarted > 20) {
            const auto givenBack = [&] { return (files = openFiles()) <= filesAtGame20 + 32; };
            const bool ok = givenBack() || QTest::qWaitFor(givenBack, 30000);
            expect(ok, QStringLiteral("%1 open files, %2 at game 20").arg(files).arg(filesAtGame20), "a new game");
        }
    }

    // One roll: start, a few ticks, then the stop and its settle, or a new game in the middle.
    // Returns false when the game has ended.
    bool roll()
    {
        d->button("bbtnStart")->click();
        check(Phase::Rolling, "the start");
        const int ticks = pick(0, 3);
        for (int i = 0; i < ticks; ++i) {
            w->Timer1Timer();
            expect(w->Game().IsUncalled(d->display()->Caption().toInt()), QStringLiteral("the roll shows a called number"), "a tick");
        }
        if (gamesStarted < games && chance(0.003)) {
            ++midRollNewGames;
            newGame();
            if (chance(0.5))
                w->Timer1Timer();   // a late tick of the old roll
            return true;
        }
        const auto before = d->called();
        const qsizetype shown = msgs->Shown().size();
        const int dialogs = d->chanceDialogs;
        const int shownNumber = d->display()->Caption().toInt();
        d->button("bbtnEnd")->click();
        const auto after = d->called();
        const bool finished = !w->Game().HasUncalled();
        QStringList texts;
        for (qsizetype i = shown; i < msgs->Shown().size(); ++i)
            texts << msgs->Shown()[i].text;
        if (texts.contains(kNoChoice)) {
            expect(after == before && d->chanceDialogs == dialogs + 1, QStringLiteral("a number called without a choice"), "no choice");
        } else {
            expect(after.size() == before.size() + 1, QStringLiteral("the stop called %1 numbers").arg(after.size() - before.size()), "the stop");
            if (d->chanceDialogs == dialogs && ticks > 0)
                expect(std::count(after.begin(), after.end(), shownNumber) == 1, QStringLiteral("the shown number was not called"), "the stop");
        }
        expect(texts.contains(kAllCalled) == finished, QStringLiteral("the end of the game was not told"), "the stop");
        check(finished ? Phase::Finished : Phase::Ready, "the stop");
        if (finished)
            ++gamesFinished;
        return !finished;
    }

private slots:
    void initTestCase()
    {
        app::PrepareApplication();
        freshStart(11);
        rng.seed(std::uint64_t(fromEnvironment("BINGO_SOAK_SEED", 20240601)));
        openWindow();
        d->answerChancesAtOnce();
        d->chanceAnswer = [this](app::TFrmSp* dialog) { answerChance(dialog); };
        w = d->window();
        board = w->findChild<QWidget*>(QStringLiteral("pnlAllNo"));
        QVERIFY(board);
        clock.start();
    }

    // Parts of at most 500 games on the same window, so that no test function runs into Qt
    // Test's watchdog.
    void wholeGames_data()
    {
        const int total = fromEnvironment("BINGO_SOAK_GAMES", 300);
        const int parts = std::max(1, (total + 499) / 500);
        QTest::addColumn<int>("part");
        for (int part = 1; part <= parts; ++part)
            QTest::addRow("games %d to %d", (part - 1) * total / parts + 1, part * total / parts)
                << part * total / parts - (part - 1) * total / parts;
    }
    void wholeGames()
    {
        QFETCH(int, part);
        if (part == 0)
            return;
        games += part;
        newGame();
        while (failure.isEmpty() && gamesStarted <= games) {
            if (chance(0.005)) {
                msgs->AnswerNext(platform::mrNo);
                ++refusedNewGames;
                const auto before = d->called();
                d->button("BitBtn3")->click();
                check(Phase::Ready, "a refused new game");
                expect(d->called() == before, QStringLiteral("a refused new game changed the game"), "a refused new game");
            }
            if (gamesStarted < games && chance(0.002))
                editRoster();
            if (!roll()) {
                QCoreApplication::processEvents();   // the board is painted once a game
                if (gamesStarted == games)
                    break;
                newGame();
            }
            msgs->Clear();
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(gamesStarted, games);
    }

    void cleanupTestCase()
    {
        qInfo("soak: %d games started, %d played to the end, %d steps checked, %d numbers chosen in chance "
              "dialogs, %d refused, %d closed without a choice, %d new games in the middle of a roll, "
              "%d new games refused, %d roster saves, %d roster edits dropped, %lld ms",
              gamesStarted, gamesFinished, steps, chosen, refused, closedWithoutChoice, midRollNewGames,
              refusedNewGames, rosterSaves, rosterEditsDropped, qint64(clock.elapsed()));
        msgs->AnswerNext(platform::mrYes);
        closeWindow();
        dropWindow();
    }
};

BINGO_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
