#pragma once
// Test programs start through BINGO_TEST_MAIN: offscreen, with a private HOME, data folder and
// runtime folder, under the program's own application object.

#include "platform/widgets/Application.h"

#include <QCoreApplication>
#include <QList>
#include <QRect>
#include <QString>
#include <QTest>

namespace bingotest {

// Points HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and TMPDIR at fresh temporary folders (removed
// at exit), selects the offscreen platform, and from then on lets no roster file outside them
// be opened (support/RosterGuard). Runs before the application object exists.
void PrepareEnvironment();

// The temporary HOME of this test program.
QString TestHome();

// Path of the roster file in the temporary data folder.
QString RosterPath();

// The offscreen platform with these screens (96 dpi, no window frames), as a value for
// QT_QPA_PLATFORM; its settings file lies in the temporary HOME.
QString OffscreenPlatform(const QList<QRect>& screens);

} // namespace bingotest

#define BINGO_TEST_MAIN(TestObject)                                   \
    int main(int argc, char** argv)                                   \
    {                                                                 \
        bingotest::PrepareEnvironment();                              \
        platform::TApplication app(argc, argv);                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                      \
        TestObject tc;                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                    \
        return QTest::qExec(&tc, argc, argv);                         \
    }

// A test of what needs no window: the same folders, under a core application object.
#define BINGO_CORE_TEST_MAIN(TestObject)                              \
    int main(int argc, char** argv)                                   \
    {                                                                 \
        bingotest::PrepareEnvironment();                              \
        QCoreApplication app(argc, argv);                             \
        TestObject tc;                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                    \
        return QTest::qExec(&tc, argc, argv);                         \
    }
