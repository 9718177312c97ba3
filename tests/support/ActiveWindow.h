#pragma once
// Makes a shown window the active one, as the window manager does when a person clicks it.

#include <QTest>
#include <QWidget>

namespace bingotest {

// Asks the platform to activate w's window and waits until it is active; false if it never is.
inline bool MakeActive(QWidget* w)
{
    QWidget* window = w->window();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace bingotest
