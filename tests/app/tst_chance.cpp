// The chance event through the real main window: the percentage, "！", the dialog's answer,
// the settle, a close without a choice, and the roster the dialog sees.

#include "app/FrmSpU.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "platform/core/Random.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/MessageScript.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/RosterFile.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>

using bingotest::child;
using bingotest::kAllCalled;
using bingotest::kCannot;
using bingotest::kNoChoice;
using bingotest::MainWindowDriver;
using bingotest::MessageScript;
using bingotest::writeRoster;

// Plays draws in the real main window with nedtPar at 99 or 1, so that a stop hands the draw to
// the TFrmSp dialog nearly always or hardly ever. Where a test sets chanceAnswer, that callback
// plays the member while the dialog is up: it chooses a number or closes the dialog. After draw()
// returns, the tests compare the called numbers, the highlighted cells, the buttons and the
// recorded messages. Each test has its own window, so dialog counts and games do not carry over.
class TestChance : public bingotest::MainWindowTest {
    Q_OBJECT


private slots:
    void initTestCase()
    {
        app::PrepareApplication();
    }
    void init()
    {
        freshStart(11);
        openWindow();
    }
    void cleanup()
    {
        closeWindow();
        dropWindow();
    }

    void chosenNumbersAreSettledAndHighlighted()
    {
        d->edit("nedtPar")->SetValue(99);
        d->newGame(10);
        QString shownDuringDialog;
        QString listSeen;
        d->chanceAnswer = [&](app::TFrmSp* dialog) {
            // The caption has to be read while the dialog is up, because the settle that follows
            // puts the chosen number on the display.
            shownDuringDialog = d->display()->Caption();
            listSeen = dialog->NOLST();
            // The member picks the highest uncalled number, whatever the roll showed.
            MainWindowDriver::choose(dialog, dialog->NOLST().split(u',').last().toInt());
        };
        for (int k = 1; k <= 10; ++k) {
            QVERIFY(d->draw());
            QCOMPARE(d->called().size(), std::size_t(k));
            QCOMPARE(d->highlighted(), d->called());
        }
        // At 99 % nearly every stop went to a member; each took the highest number left.
        QVERIFY(d->chanceDialogs >= 8);
        QCOMPARE(shownDuringDialog, QStringLiteral("！"));
        // listSeen holds what the latest dialog offered. The tenth draw has one number left, hence
        // one entry; had that draw opened no dialog, the list of an earlier one would still be
        // here.
        QCOMPARE(listSeen.split(u',').size(), 1);
        QCOMPARE(msgs->Texts().last(), kAllCalled);
        QVERIFY(!d->button("bbtnStart")->isEnabled());
        QVERIFY(!d->button("bbtnEnd")->isEnabled());
    }

    void lowPercentageRarelyHandsTheDrawOn()
    {
        d->edit("nedtPar")->SetValue(1);
        d->newGame(40);
        for (int k = 0; k < 40; ++k)
            QVERIFY(d->draw());
        QCOMPARE(d->called().size(), std::size_t(40));
        QCOMPARE(d->highlighted(), d->called());
        // At 1 percent, 40 stops open 0.4 dialogs on average, so a limit of 4 leaves ample room
        // for luck.
        QVERIFY(d->chanceDialogs <= 4);
    }

    void closingWithoutAChoiceSettlesNothing()
    {
        d->edit("nedtPar")->SetValue(99);
        d->newGame(5);
        d->chanceAnswer = [](app::TFrmSp* dialog) { dialog->close(); };
        // draw() returns true although no number is settled, so its result alone does not show
        // that one was called; the checks below do.
        QVERIFY(d->draw());
        QCOMPARE(d->chanceDialogs, 1);
        QCOMPARE(msgs->Texts().last(), kNoChoice);
        QCOMPARE(d->display()->Caption(), QStringLiteral("！"));
        QVERIFY(d->called().empty());
        QVERIFY(d->highlighted().empty());
        QCOMPARE(d->window()->Game().Zansu(), 5);
        QVERIFY(d->button("bbtnStart")->isEnabled());
        QVERIFY(!d->button("bbtnEnd")->isEnabled());

        // The next draw rolls over the same numbers and settles as usual.
        d->chanceAnswer = [](app::TFrmSp* dialog) { MainWindowDriver::choose(dialog, 3); };
        QVERIFY(d->draw());
        // Only the count is compared, because the draw settles one number with or without the
        // dialog; it is sure to be 3 only if the dialog opens.
        QCOMPARE(d->called().size(), std::size_t(1));
    }

    void refusedNumbersKeepTheDialogOpen()
    {
        d->edit("nedtPar")->SetValue(99);
        d->newGame(3);
        d->chanceAnswer = [this](app::TFrmSp* dialog) {
            MainWindowDriver::choose(dialog, 4);   // above the game's highest number
            // A failing QVERIFY leaves only this lambda, not the test, and the 2 would then not be
            // chosen.
            QVERIFY(dialog->isVisible());
            MainWindowDriver::choose(dialog, 2);
        };
        QVERIFY(d->draw());
        QVERIFY(msgs->Texts().contains(kCannot));
        QCOMPARE(d->called(), std::vector<int>{2});
        QCOMPARE(d->highlighted(), std::vector<int>{2});
    }

    void editedRosterReachesTheDialogAtTheNextNewGame()
    {
        d->edit("nedtPar")->SetValue(99);
        d->newGame(10);
        QString named;
        d->chanceAnswer = [&](app::TFrmSp* dialog) {
            named = child<controls::TWakuLabel>(dialog, "lblMsg")->Caption();
            MainWindowDriver::choose(dialog, dialog->NOLST().section(u',', 0, 0).toInt());
        };
        writeRoster(QByteArray("Yamada\r\n"));
        QVERIFY(d->draw());
        QCOMPARE(named, QStringLiteral("幹事チャンス！"));
        d->newGame(10);
        QVERIFY(d->draw());
        // Each dialog overwrites named, so this also shows that the second draw opened one;
        // otherwise the first caption would remain.
        QCOMPARE(named, QStringLiteral("Yamadaチャンス！"));
    }
};

BINGO_TEST_MAIN(TestChance)
#include "tst_chance.moc"
