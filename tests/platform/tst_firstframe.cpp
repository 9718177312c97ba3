// Work put off until a window's first frame runs once, after that frame is drawn.

#include "tests/support/TestEnvironment.h"

#include "platform/widgets/FirstFrame.h"

#include <QTest>
#include <QWidget>

namespace {

class CountedPaints : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestFirstFrame : public QObject {
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstFrame()
    {
        CountedPaints window;
        window.resize(200, 100);
        window.show();
        int calls = 0;
        // Paint count seen inside the callback; 0 would mean it ran before the window had painted
        // at all.
        int paintsBefore = -1;
        // The window handle is null until show() has created the native window, so this must come
        // after it.
        platform::AfterFirstFrame(*window.windowHandle(), [&] {
            ++calls;
            paintsBefore = window.paints;
        });
        // No events have run since the call, so a callback made directly from it would already
        // count 1 here.
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);
        QVERIFY(paintsBefore >= 1);

        // Showing and painting again gives a leftover callback new frames to fire on; the wait
        // below lets a queued one arrive.
        window.hide();
        window.show();
        window.repaint();
        QTRY_VERIFY(window.paints > paintsBefore);
        QTest::qWait(20);
        QCOMPARE(calls, 1);
    }

    void runsSoonForAWindowAlreadyOnTheScreen()
    {
        QWidget window;
        window.resize(200, 100);
        window.show();
        // Once exposed, the window may get no further expose event by itself for the callback to
        // wait on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int calls = 0;
        platform::AfterFirstFrame(*window.windowHandle(), [&] { ++calls; });
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);
    }
};

BINGO_TEST_MAIN(TestFirstFrame)
#include "tst_firstframe.moc"
