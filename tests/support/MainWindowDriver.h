#pragma once
// Drives the real main window as the operator does: clicks, new games, whole draws.

#include "app/FrmMainU.h"
#include "tests/support/Controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QTimer;

namespace app {
class TFrmSp;
}

namespace controls {
class TNumberEdit;
class TWakuLabel;
} // namespace controls

namespace bingotest {

// A first start: no data folder yet, and a fixed seed that new games keep.
void FreshStart(std::uint64_t seed);

class MainWindowDriver {
public:
    // Creates and shows the window (start-up runs) and waits until it is exposed.
    MainWindowDriver();
    ~MainWindowDriver();

    app::TFrmMain* window() const { return w_.get(); }
    QPushButton* button(const char* name) const;
    controls::TWakuLabel* display() const;
    controls::TNumberEdit* edit(const char* name) const;
    void click(const char* name) const;

    // Sets the highest number and confirms a new game (the caller's answerer says Yes).
    void newGame(int highest) const;
    // "スタート", real timer ticks until a number shows, "ストップ". False, with the failure
    // recorded, when no tick came; the caller stops: QVERIFY(d.draw()).
    bool draw() const;
    // The numbers called so far, ascending.
    std::vector<int> called() const;
    // The board cells that are sky blue, ascending.
    std::vector<int> highlighted() const;

    // How a chance dialog is answered when one shows; by default the member presses the first
    // number of the list on the keypad and "決定".
    std::function<void(app::TFrmSp*)> chanceAnswer;
    int chanceDialogs = 0;
    // Answers a chance dialog as soon as its event loop runs rather than at the next poll, for
    // long runs of games.
    void answerChancesAtOnce();
    static void choose(app::TFrmSp* dialog, int number);

private:
    void answerChance();
    std::unique_ptr<app::TFrmMain> w_;
    QTimer* chanceWatch_ = nullptr;
};

} // namespace bingotest
