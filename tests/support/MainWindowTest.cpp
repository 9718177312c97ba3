/*
 * Takes a window test through its stages, from clean start to teardown.
 */
#include "tests/support/MainWindowTest.h"

#include "app/FrmMainU.h"

namespace bingotest {

void MainWindowTest::freshStart(std::uint64_t seed)
{
    FreshStart(seed);
    msgs = std::make_unique<MessageScript>();
}

void MainWindowTest::openWindow()
{
    d = std::make_unique<MainWindowDriver>();
}

void MainWindowTest::closeWindow()
{
    if (d)
        d->window()->close();
}

void MainWindowTest::dropWindow()
{
    // The window goes first, so boxes raised while it is destroyed still reach the script.
    d.reset();
    msgs.reset();
}

} // namespace bingotest
