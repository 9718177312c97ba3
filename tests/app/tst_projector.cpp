// Projector mode on a real display server with a window manager (Xvfb and Openbox, started by
// the test): F11 puts the main window over the whole screen without its frame, and F11 again
// brings back the maximized window with its frame. The offscreen platform only imitates both.

#include "app/FrmMainU.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "platform/Application.h"
#include "platform/Color.h"
#include "support/MainWindowDriver.h"
#include "support/MessageScript.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <sys/prctl.h>

using bingotest::child;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// An X server of its own on a free display, with a window manager; both end with the object.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        for (const char* tool : {"Xvfb", "openbox"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                failure_ = QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(tool);
                return;
            }
        }
        // Neither outlives the test, however it ends.
        for (QProcess* p : {&server_, &manager_})
            p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        for (int n = 90; n < 190 && display_.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            server_.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                                   QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight),
                                                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            // Ready once its socket is there; gone at once when the display was taken after all.
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            while (server_.state() != QProcess::NotRunning && !QFileInfo::exists(socket))
                server_.waitForFinished(50);
            if (server_.state() != QProcess::NotRunning)
                display_ = QStringLiteral(":%1").arg(n);
        }
        if (display_.isEmpty()) {
            failure_ = QStringLiteral("no X display could be started");
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        manager_.setProcessEnvironment(env);
        // Openbox runs its start-up command once it manages the screen; a window shown before
        // would be taken over while it maps.
        const QString ready = ready_.filePath(QStringLiteral("ready"));
        manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                    QStringLiteral("touch ") + ready});
        while (manager_.state() != QProcess::NotRunning && !QFileInfo::exists(ready))
            manager_.waitForFinished(50);
        if (manager_.state() == QProcess::NotRunning)
            failure_ = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(manager_.readAll());
    }
    ~VirtualDisplay()
    {
        for (QProcess* p : {&manager_, &server_}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished();
        }
    }
    const QString& Display() const { return display_; }
    const QString& Failure() const { return failure_; }

private:
    QTemporaryDir ready_;
    QProcess server_;
    QProcess manager_;
    QString display_;
    QString failure_;
};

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

#if defined(__SANITIZE_ADDRESS__)
// libxkbcommon-x11, which Qt's X11 platform loads, hands strndup a name without a NUL after it
// (reading no further than its length, as strndup may); AddressSanitizer's strict string checks
// take that for an overflow. The test starts itself again without that one check.
void withoutStrictStringChecks(char** argv)
{
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string changed = options ? options : "";
    const std::string strict = "strict_string_checks=1";
    const std::size_t at = changed.find(strict);
    if (at == std::string::npos)
        return;
    changed.replace(at, strict.size(), "strict_string_checks=0");
    setenv("ASAN_OPTIONS", changed.c_str(), 1);
    execv("/proc/self/exe", argv);
}
#endif

int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    withoutStrictStringChecks(argv);
#endif
    bingotest::PrepareEnvironment();
    VirtualDisplay display;
    if (!display.Failure().isEmpty()) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(display.Failure()));
        return 1;
    }
    qputenv("DISPLAY", display.Display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    platform::TApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestProjector tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_projector.moc"
