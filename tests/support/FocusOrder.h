#pragma once
// The order in which Tab moves the focus, as the names of the focused controls.

#include "tests/support/ActiveWindow.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace bingotest {

// Focuses `first` and presses Tab `steps` times; returns the names of the controls focused.
inline QStringList FocusOrder(QWidget* first, int steps)
{
    MakeActive(first);
    first->setFocus(Qt::TabFocusReason);
    QStringList names{QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    return names;
}

} // namespace bingotest
