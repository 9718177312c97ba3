#pragma once
// What a test of the main window sets up for each of its functions: a first start, the script
// that answers the message boxes, and the main window with its driver.

#include "tests/support/MainWindowDriver.h"
#include "tests/support/MessageScript.h"

#include <QObject>
#include <cstdint>
#include <memory>

namespace bingotest {

class MainWindowTest : public QObject {
protected:
    std::unique_ptr<MessageScript> msgs;
    std::unique_ptr<MainWindowDriver> d;

    // A first start with the seed (FreshStart) and a new answerer; the window is not open yet,
    // so that a test may lay out files first.
    void freshStart(std::uint64_t seed);
    // Creates and shows the main window; start-up runs.
    void openWindow();
    // Closes the main window as the operator does, when one is open (the answerer must be ready
    // for what closing asks).
    void closeWindow();
    // Drops the window, closed or not, and then the answerer.
    void dropWindow();
};

} // namespace bingotest
