// Projector mode on a real display server with a window manager (Xvfb and Openbox, started by
// tests/support/on-xvfb): F11 puts the main window over the whole screen without its frame, and F11 again
// brings back the maximized window with its frame. The offscreen platform only imitates both.

#include "app/FrmMainU.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Color.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>
#include <QScreen>
#include <QWindow>


using bingotest::child;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// A window manager answers within milliseconds; a busy two-core machine can hold it for seconds.
constexpr int kWindowManager = 30000;

// The frame as the display server tells it now. QWidget::frameGeometry() keeps the frame's
// extents read at the window's last move or resize; Openbox may publish the new ones
// (_NET_FRAME_EXTENTS) after the move, and under load Qt reads them in between, so the
// widget's frame stays the old one until the next move. The window's own frame follows.
QRect frameNow(const QWidget* w)
{
    return w->windowHandle()->frameGeometry();
}

QByteArray describe(const QWidget* w)
{
    const QRect g = w->geometry();
    const QRect f = frameNow(w);
    return QStringLiteral("state %1, geometry %2,%3 %4x%5, frame %6,%7 %8x%9")
        .arg(int(w->windowState()))
        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
        .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
        .toUtf8();
}

QRgb screenPixel(int x, int y)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0);
}

} // namespace

class TestProjector : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        app::PrepareApplication();
        bingotest::FreshStart(5);
    }

    void f11ShowsTheWindowOverTheWholeScreenAndBack()
    {
        bingotest::MessageScript msgs;
        bingotest::MainWindowDriver d;
        app::TFrmMain* w = d.window();
        w->showMaximized();
        w->activateWindow();
        // The window manager maximizes the window inside its frame.
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), kWindowManager);
        const auto maximizedInAFrame = [w] {
            const QRect g = w->geometry();
            return w->isMaximized() && g.left() <= 1 && g.top() > 0 && g.width() >= kWidth - 2
                   && frameNow(w).contains(g) && frameNow(w) != g;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(maximizedInAFrame(), describe(w).constData(), kWindowManager);
        const QRect maximized = w->geometry();

        d.edit("nedtMax")->setFocus();
        QTest::keyClick(d.edit("nedtMax"), Qt::Key_F11);
        QTRY_VERIFY_WITH_TIMEOUT(w->isFullScreen(), kWindowManager);
        QTRY_COMPARE_WITH_TIMEOUT(w->geometry(), QRect(0, 0, kWidth, kHeight), kWindowManager);
        QTRY_COMPARE_WITH_TIMEOUT(frameNow(w), w->geometry(), kWindowManager);
        // What the screen shows is the window alone, to its corners: the settings bar along the
        // bottom, the board panel at the right, the title bar at the top.
        const QRgb skyBlue = platform::ToQColor(platform::clSkyBlue).rgb();
        const QRgb moneyGreen = platform::ToQColor(platform::clMoneyGreen).rgb();
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(0, kHeight - 1), skyBlue, kWindowManager);
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(kWidth - 1, kHeight - 1), skyBlue, kWindowManager);
        QTRY_COMPARE_WITH_TIMEOUT(screenPixel(kWidth - 1, kHeight / 2), moneyGreen, kWindowManager);
        auto* board = child<QWidget>(w, "pnlAllNo");
        QTRY_COMPARE_WITH_TIMEOUT(board->mapTo(w, QPoint(board->width(), 0)).x(), kWidth, kWindowManager);
        QTRY_COMPARE_WITH_TIMEOUT(d.button("bbtnEnd")->mapTo(w, QPoint(0, d.button("bbtnEnd")->height())).y(),
                                  kHeight - child<QWidget>(w, "Panel2")->height() - 8, kWindowManager);

        QTest::keyClick(d.button("BitBtn3"), Qt::Key_F11);
        QTRY_VERIFY_WITH_TIMEOUT(!w->isFullScreen(), kWindowManager);
        QTRY_VERIFY2_WITH_TIMEOUT(maximizedInAFrame(), describe(w).constData(), kWindowManager);
        QTRY_COMPARE_WITH_TIMEOUT(w->geometry(), maximized, kWindowManager);
        QVERIFY(msgs.Shown().isEmpty());
        msgs.AnswerNext(platform::mrYes);
        w->close();
    }
};

BINGO_TEST_MAIN(TestProjector)
#include "tst_projector.moc"
