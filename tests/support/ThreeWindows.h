#pragma once
// Opens one of the program's three windows, for tests that look at each of them alike.

#include "tests/support/MainWindowDriver.h"
#include "tests/support/MessageScript.h"

#include <QDialog>
#include <QStringList>
#include <memory>

namespace bingotest {

// A fresh start with its own message box answerer (Yes to every question).
class ThreeWindows {
public:
    ThreeWindows();
    ~ThreeWindows();   // closes what is open
    ThreeWindows(const ThreeWindows&) = delete;
    ThreeWindows& operator=(const ThreeWindows&) = delete;

    // "main": the main window with a game of 12 and one draw; "chance" or "roster": that dialog
    // opened on its own (the main window's driver would answer a chance dialog at once).
    // nullptr when the main window's draw failed (the failure is recorded).
    QWidget* open(const QString& which);
    // The driver of the main window, once "main" is open.
    MainWindowDriver* main() const { return main_.get(); }

private:
    MessageScript messages_;
    QStringList roster_;
    std::unique_ptr<MainWindowDriver> main_;
    std::unique_ptr<QDialog> dialog_;
};

} // namespace bingotest
