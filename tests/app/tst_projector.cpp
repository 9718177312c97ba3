// Projector mode on a real display server with a window manager (Xvfb and Openbox, started by
// tests/support/on-xvfb): F11 puts the main window over the whole screen without its frame, and F11 again
// brings back the maximized window with its frame. The offscreen platform only imitates both.

#include "app/FrmMainU.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "platform/Application.h"
#include "platform/Color.h"
#include "support/MainWindowDriver.h"
#include "support/MessageScript.h"
#include "support/TestEnvironment.h"

#include <QPushButton>
#include <QScreen>


using bingotest::child;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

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
        QTRY_VERIFY(w->isActiveWindow());
        const auto maximizedInAFrame = [w] {
            const QRect g = w->geometry();
            return w->isMaximized() && g.left() <= 1 && g.top() > 0 && g.width() >= kWidth - 2
                   && w->frameGeometry().contains(g) && w->frameGeometry() != g;
        };
        QTRY_VERIFY(maximizedInAFrame());
        const QRect maximized = w->geometry();

        d.edit("nedtMax")->setFocus();
        QTest::keyClick(d.edit("nedtMax"), Qt::Key_F11);
        QTRY_VERIFY(w->isFullScreen());
        QTRY_COMPARE(w->geometry(), QRect(0, 0, kWidth, kHeight));
        QTRY_COMPARE(w->frameGeometry(), w->geometry());
        // What the screen shows is the window alone, to its corners: the settings bar along the
        // bottom, the board panel at the right, the title bar at the top.
        const QRgb skyBlue = platform::ToQColor(platform::clSkyBlue).rgb();
        const QRgb moneyGreen = platform::ToQColor(platform::clMoneyGreen).rgb();
        QTRY_COMPARE(screenPixel(0, kHeight - 1), skyBlue);
        QTRY_COMPARE(screenPixel(kWidth - 1, kHeight - 1), skyBlue);
        QTRY_COMPARE(screenPixel(kWidth - 1, kHeight / 2), moneyGreen);
        auto* board = child<QWidget>(w, "pnlAllNo");
        QTRY_COMPARE(board->mapTo(w, QPoint(board->width(), 0)).x(), kWidth);
        QTRY_COMPARE(d.button("bbtnEnd")->mapTo(w, QPoint(0, d.button("bbtnEnd")->height())).y(),
                     kHeight - child<QWidget>(w, "Panel2")->height() - 8);

        QTest::keyClick(d.button("BitBtn3"), Qt::Key_F11);
        QTRY_VERIFY(!w->isFullScreen());
        QTRY_VERIFY(maximizedInAFrame());
        QTRY_COMPARE(w->geometry(), maximized);
        QVERIFY(msgs.Shown().isEmpty());
        msgs.AnswerNext(platform::mrYes);
        w->close();
    }
};

BINGO_TEST_MAIN(TestProjector)
#include "tst_projector.moc"
