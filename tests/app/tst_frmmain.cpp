// The main window driven as the operator drives it: start-up, new game, rolls, settles, the end,
// the quit question, and errors that reach the default error report.

#include "app/FrmMainU.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "platform/core/Random.h"
#include "controls/WakuLabel.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/FocusOrder.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/MessageScript.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/RosterFile.h"
#include "tests/support/RosterBytes.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using bingotest::child;
using bingotest::kAllCalled;
using bingotest::kNewGame;
using bingotest::kQuit;
using bingotest::MainWindowDriver;
using bingotest::MessageScript;
using bingotest::rosterBytes;

class TestFrmMain : public bingotest::MainWindowTest {
    Q_OBJECT

    app::TFrmMain* w = nullptr;

    QPushButton* button(const char* name) { return d->button(name); }
    controls::TWakuLabel* display() { return d->display(); }
    controls::TNumberEdit* edit(const char* name) { return d->edit(name); }
    void click(const char* name) { d->click(name); }
    void newGame(int highest)
    {
        d->newGame(highest);
        QVERIFY(button("bbtnStart")->isEnabled());
    }
    bool draw() { return d->draw(); }
    std::vector<int> called() const { return d->called(); }

private slots:
    void initTestCase()
    {
        app::PrepareApplication();
    }

    void init()
    {
        freshStart(7);
        openWindow();
        w = d->window();
    }

    void cleanup()
    {
        msgs->AnswerNext(platform::mrYes);
        closeWindow();
        dropWindow();
    }

    // Projector mode: F11 from any control puts the window over the whole screen without its
    // frame, the panels follow, and F11 again brings back the maximized window.
    void f11TogglesFullScreen()
    {
        w->showMaximized();
        QVERIFY(bingotest::MakeActive(w));
        QTRY_VERIFY(w->isMaximized());
        QTRY_COMPARE(w->frameGeometry(), w->screen()->availableGeometry());
        const QRect maximized = w->geometry();
        auto* panel2 = child<QWidget>(w, "Panel2");
        auto* board = child<QWidget>(w, "pnlAllNo");
        const auto panelsFill = [&] {
            return panel2->mapTo(w, QPoint(0, panel2->height())).y() == w->height()
                   && board->mapTo(w, QPoint(board->width(), 0)).x() == w->width()
                   && button("bbtnEnd")->geometry().bottom() == board->height() - 9;
        };
        edit("nedtMax")->setFocus();
        QTest::keyClick(edit("nedtMax"), Qt::Key_F11);
        QTRY_VERIFY(w->isFullScreen());
        QTRY_COMPARE(w->geometry(), w->screen()->geometry());
        QCOMPARE(w->frameGeometry(), w->geometry());
        QTRY_VERIFY(panelsFill());
        QCOMPARE(edit("nedtMax")->text(), QStringLiteral("72"));

        QTest::keyClick(button("BitBtn3"), Qt::Key_F11);
        QTRY_VERIFY(!w->isFullScreen());
        QVERIFY(w->isMaximized());
        QTRY_COMPARE(w->geometry(), maximized);
        QTRY_VERIFY(panelsFill());
        QVERIFY(msgs->Shown().isEmpty());
    }

    void startUpShowsTheIdleWindow()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("BINGO"));
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());
        QCOMPARE(w->Roster(), QStringList{QStringLiteral("幹事")});
        QVERIFY(!button("bbtnStart")->isEnabled());
        QVERIFY(!button("bbtnEnd")->isEnabled());
        QVERIFY(display()->Caption().isEmpty());
        QCOMPARE(edit("nedtMax")->text(), QStringLiteral("72"));
        QCOMPARE(edit("nedtPar")->text(), QStringLiteral("15"));
        QCOMPARE(button("BitBtn3")->text(), QStringLiteral("開　始"));
        QCOMPARE(button("BitBtn4")->text(), QStringLiteral("終　了"));
        QCOMPARE(w->menuBar()->actions().value(0)->text(), QStringLiteral("チャンスイベント設定"));
        QVERIFY(msgs->Shown().isEmpty());
    }

    // Shown again (after a hide or a minimise), the window does not start again: the game, its
    // buttons and the kept game stay as they were, and nothing is asked.
    void showingAgainRunsNoStartUp()
    {
        newGame(5);
        QVERIFY(draw());
        const std::vector<int> before = called();
        const qsizetype asked = msgs->Shown().size();
        w->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        QVERIFY(button("bbtnStart")->isEnabled());
        QCOMPARE(called(), before);
        QCOMPARE(msgs->Shown().size(), asked);
    }

    void layoutFollowsTheDesign()
    {
        w->showNormal();
        w->centralWidget()->resize(1080, 651);
        QTRY_COMPARE(child<QWidget>(w, "pnlAllNo")->height(), 533);
        QCOMPARE(child<QWidget>(w, "pnlAllNo")->width(), 550);
        QCOMPARE(child<QWidget>(w, "Panel4")->height(), 43);
        QCOMPARE(child<QWidget>(w, "Panel2")->height(), 75);
        QCOMPARE(button("bbtnStart")->geometry(), QRect(10, 458, 198, 67));
        QCOMPARE(button("bbtnEnd")->geometry(), QRect(334, 458, 198, 67));
        QCOMPARE(edit("nedtMax")->geometry(), QRect(80, 20, 51, 37));
        QCOMPARE(button("BitBtn4")->geometry(), QRect(421, 20, 105, 37));
        // The big display fills the rest of the middle row.
        QCOMPARE(display()->geometry(), QRect(0, 0, 530, 533));

        // The roll buttons keep to the lower corners at any height; the display follows.
        w->centralWidget()->resize(1080, 751);
        QTRY_COMPARE(button("bbtnStart")->geometry(), QRect(10, 558, 198, 67));
        QCOMPARE(button("bbtnEnd")->geometry(), QRect(334, 558, 198, 67));
        QCOMPARE(display()->geometry(), QRect(0, 0, 530, 633));
    }

    void tabOrderOfTheSettingsBar()
    {
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(bingotest::FocusOrder(edit("nedtMax"), 3),
                 (QStringList{"nedtMax", "BitBtn3", "BitBtn4", "nedtPar"}));
    }

    void wholeGameOfThreeNumbers()
    {
        newGame(3);
        QCOMPARE(msgs->Texts(), QStringList{kNewGame});
        QCOMPARE(msgs->Shown().first().heading, QStringLiteral("BINGO!"));
        QCOMPARE(w->Game().Zansu(), 3);
        QVERIFY(display()->Caption().isEmpty());

        for (int k = 1; k <= 3; ++k) {
            QVERIFY(draw());
            const int shown = display()->Caption().toInt();
            QCOMPARE(int(called().size()), k);
            const auto now = called();
            QCOMPARE(std::count(now.begin(), now.end(), shown), 1);
            QCOMPARE(w->Game().Zansu(), 3 - k);
            QVERIFY(!button("bbtnEnd")->isEnabled());
            QCOMPARE(button("bbtnStart")->isEnabled(), k < 3);
        }
        QCOMPARE(msgs->Texts().last(), kAllCalled);
        QCOMPARE(called(), (std::vector<int>{1, 2, 3}));
        QVERIFY(!child<QTimer>(w, "Timer1")->isActive());
    }

    void stopBeforeTheFirstTickSettlesARealNumber()
    {
        newGame(5);
        click("bbtnStart");
        click("bbtnEnd");   // no event processed in between: no tick has run
        QCOMPARE(int(called().size()), 1);
        QCOMPARE(display()->Caption().toInt(), called().front());
        QCOMPARE(w->Game().Zansu(), 4);
    }

    void noToTheNewGameQuestionChangesNothing()
    {
        newGame(4);
        QVERIFY(draw());
        const QString shown = display()->Caption();
        QFile::remove(bingotest::RosterPath());   // a reload would now fail
        msgs->AnswerNext(platform::mrNo);
        edit("nedtMax")->SetValue(9);
        click("BitBtn3");
        QCOMPARE(display()->Caption(), shown);
        QCOMPARE(w->Game().MaxNo(), 4);
        QCOMPARE(w->Game().Zansu(), 3);
        QCOMPARE(w->Roster(), QStringList{QStringLiteral("幹事")});
        QVERIFY(button("bbtnStart")->isEnabled());
        QVERIFY(msgs->Errors().isEmpty());
    }

    void newGameDuringARollKeepsRollingTheOldSnapshot()
    {
        newGame(2);
        QVERIFY(draw());
        const int first = display()->Caption().toInt();
        click("bbtnStart");
        newGame(30);
        QVERIFY(!button("bbtnEnd")->isEnabled());
        QVERIFY(child<QTimer>(w, "Timer1")->isActive());
        QCOMPARE(w->Game().Zansu(), 30);
        // Ticks still come from the old snapshot, which held only the other number.
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(!display()->Caption().isEmpty());
            QCOMPARE(display()->Caption().toInt(), 3 - first);
            display()->SetCaption(QString());
        }
        // The next start takes the new game's snapshot.
        click("bbtnStart");
        QCOMPARE(int(w->Game().aryNO().size()), 30);
    }

    void quitQuestionGuardsEveryClose()
    {
        msgs->AnswerNext(platform::mrNo);
        click("BitBtn4");
        QCOMPARE(msgs->Texts(), QStringList{kQuit});
        QVERIFY(w->isVisible());

        msgs->AnswerNext(platform::mrNo);
        w->close();
        QVERIFY(w->isVisible());
        QCOMPARE(msgs->Texts().size(), 2);

        // A roll goes on under a refused close and can be stopped as usual.
        newGame(3);
        click("bbtnStart");
        msgs->AnswerNext(platform::mrNo);
        click("BitBtn4");
        QVERIFY(child<QTimer>(w, "Timer1")->isActive());
        click("bbtnEnd");
        QCOMPARE(int(called().size()), 1);

        msgs->AnswerNext(platform::mrYes);
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        QVERIFY(w->Roster().isEmpty());
    }

    void newGameWithADeletedRosterReportsAndLosesNothingElse()
    {
        newGame(3);
        QVERIFY(draw());
        const auto before = called();
        QVERIFY(QFile::remove(bingotest::RosterPath()));
        edit("nedtMax")->SetValue(10);
        click("BitBtn3");
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY2(msgs->Errors().first().startsWith(QStringLiteral("ファイル %1 は開けません。").arg(bingotest::RosterPath())),
                 qPrintable(msgs->Errors().first()));
        QCOMPARE(msgs->Shown().last().caption, QStringLiteral("tst_app_frmmain"));
        QVERIFY(display()->Caption().isEmpty());
        QVERIFY(w->Roster().isEmpty());
        QCOMPARE(w->Game().MaxNo(), 3);
        QCOMPARE(called(), before);
        // The program goes on: the old game can still be drawn.
        QVERIFY(draw());
        QCOMPARE(int(called().size()), 2);
    }

    // A FIFO in place of the roster: the new game neither waits for a writer (the window would
    // hang in open()) nor reads it; it reports the file error and the FIFO stays.
    void newGameWithAFifoForTheRosterNeitherWaitsNorReads()
    {
        newGame(3);
        const QByteArray path = QFile::encodeName(bingotest::RosterPath());
        QVERIFY(QFile::remove(bingotest::RosterPath()));
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        // Gone on every way out: the next test's roster write would wait on it.
        const auto removal = qScopeGuard([] { QFile::remove(bingotest::RosterPath()); });
        // Were the read to wait, a writer comes after a while, so that the test fails, not hangs.
        std::promise<void> clicked;
        std::thread writer([&path, done = clicked.get_future()] {
            if (done.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
                return;
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                (void)!::write(fd, "written\r\n", 9);
                ::close(fd);
            }
        });
        click("BitBtn3");
        clicked.set_value();
        writer.join();
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY2(msgs->Errors().first().startsWith(QStringLiteral("ファイル %1 は開けません。").arg(bingotest::RosterPath())),
                 qPrintable(msgs->Errors().first()));
        QVERIFY(w->Roster().isEmpty());
        struct stat st;
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void highestNumberIsClampedWhenTheFieldIsLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("highest");
        QTest::newRow("150") << QStringLiteral("150") << 99;
        QTest::newRow("cleared") << QString() << 1;
        QTest::newRow("5") << QStringLiteral("5") << 5;
    }
    void highestNumberIsClampedWhenTheFieldIsLeft()
    {
        QFETCH(QString, typed);
        QFETCH(int, highest);
        QVERIFY(bingotest::MakeActive(w));
        auto* nedtMax = edit("nedtMax");
        nedtMax->setFocus();
        nedtMax->selectAll();
        QTest::keyClick(nedtMax, Qt::Key_Backspace);
        QTest::keyClicks(nedtMax, typed);
        click("BitBtn3");
        QCOMPARE(nedtMax->text(), QString::number(highest));
        QCOMPARE(w->Game().MaxNo(), highest);
        QCOMPARE(w->Game().Zansu(), highest);
    }
};

BINGO_TEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
