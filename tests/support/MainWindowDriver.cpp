/*
 * Works the main window with simulated mouse clicks on controls found by name, and reads results
 * back from the game's slots and the colours of the board cells. A chance dialog holds up the
 * click that opened it, so a repeating timer looks for the dialog from inside its event loop and
 * answers it there. FreshStart must run before a driver is constructed, since the constructor
 * already runs start-up.
 */
#include "tests/support/MainWindowDriver.h"

#include "app/FrmSpU.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "platform/core/Random.h"
#include "platform/widgets/Color.h"
#include "tests/support/RosterFile.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

namespace bingotest {

void FreshStart(std::uint64_t seed)
{
    QDir(rosterFolder()).removeRecursively();
    platform::SetRandomizeDisabled(true);
    platform::SeedRandom(seed);
}

MainWindowDriver::MainWindowDriver() : w_(std::make_unique<app::TFrmMain>())
{
    // With a list of "12,30" the first field gives 12, which choose() enters as btn1, btn2 and
    // btnOK.
    chanceAnswer = [](app::TFrmSp* dialog) { choose(dialog, dialog->NOLST().section(u',', 0, 0).toInt()); };
    chanceWatch_ = new QTimer(w_.get());
    chanceWatch_->setInterval(5);
    QObject::connect(chanceWatch_, &QTimer::timeout, [this] { answerChance(); });
    chanceWatch_->start();
    w_->show();
    if (!QTest::qWaitForWindowExposed(w_.get()))
        qFatal("the main window was not exposed");
}

MainWindowDriver::~MainWindowDriver() = default;

void MainWindowDriver::answerChancesAtOnce()
{
    // A zero interval fires on every pass of the event loop instead of every 5 ms.
    chanceWatch_->setInterval(0);
}

void MainWindowDriver::answerChance()
{
    auto* dialog = qobject_cast<app::TFrmSp*>(QApplication::activeModalWidget());
    // The timer keeps firing while chanceAnswer runs an event loop of its own, as a wait in it
    // does; the mark set below keeps the same dialog from being counted and answered twice.
    if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
        return;
    dialog->setProperty("answered", true);
    ++chanceDialogs;
    chanceAnswer(dialog);
}

void MainWindowDriver::choose(app::TFrmSp* dialog, int number)
{
    for (QChar digit : QString::number(number))
        QTest::mouseClick(child<QPushButton>(dialog, qPrintable(QStringLiteral("btn") + digit)), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
}

QPushButton* MainWindowDriver::button(const char* name) const
{
    return child<QPushButton>(w_.get(), name);
}

controls::TWakuLabel* MainWindowDriver::display() const
{
    return child<controls::TWakuLabel>(w_.get(), "lblNo");
}

controls::TNumberEdit* MainWindowDriver::edit(const char* name) const
{
    return child<controls::TNumberEdit>(w_.get(), name);
}

void MainWindowDriver::click(const char* name) const
{
    QTest::mouseClick(button(name), Qt::LeftButton);
}

void MainWindowDriver::newGame(int highest) const
{
    edit("nedtMax")->SetValue(highest);
    click("BitBtn3");
}

bool MainWindowDriver::draw() const
{
    auto* timer = child<QTimer>(w_.get(), "Timer1");
    // The spy is attached before the click so that no tick can slip by before the wait.
    QSignalSpy ticks(timer, &QTimer::timeout);
    click("bbtnStart");
    // A QVERIFY here would return from this helper alone and let the caller go on.
    if (!ticks.wait(30000)) {
        QTest::qFail("the roll timer did not tick within 30 s of \"スタート\"", __FILE__, __LINE__);
        return false;
    }
    click("bbtnEnd");
    return true;
}

std::vector<int> MainWindowDriver::called() const
{
    std::vector<int> out;
    for (const auto& slot : w_->Game().aryBINGO())
        if (slot.CFLG)
            out.push_back(slot.BNO);
    return out;
}

std::vector<int> MainWindowDriver::highlighted() const
{
    std::vector<int> out;
    for (int n = 1; n <= 99; ++n) {
        // Numbers are padded to two digits, so 7 looks for lblNo07. A plain findChild skips a
        // number that has no cell, where child() would abort the run.
        auto* cell = w_->findChild<controls::TWakuLabel*>(QStringLiteral("lblNo%1").arg(n, 2, 10, QChar(u'0')));
        if (cell && cell->Color() == platform::clSkyBlue)
            out.push_back(n);
    }
    return out;
}

} // namespace bingotest
