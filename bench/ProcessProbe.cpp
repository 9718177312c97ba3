// Preloaded (LD_PRELOAD) into the child processes of bench_process, so that neither BINGO nor the
// floor program carries measuring code. It writes lines to standard output:
//   frame <CLOCK_MONOTONIC ns> <width> <height>  the first flush of a window that covers the screen
//   cpu <ns>                                    process CPU time, on each SIGUSR1
//   timers <count> <class:name...>              running timers: the count of the program's own,
//                                               then every object with one
//   rolling / done                              the scripted operator reached its goal
// BINGO_PROBE selects what the operator does after the first frame: nothing (default),
// "census" (list the running timers), "roll" (a new game of 99 and "スタート"), "game" (a whole
// game of 99, answering every box; a chance dialog is closed unanswered), "quit" (end the process
// at once, for profiling the start-up).

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace {

void say(const char* text)
{
    const std::size_t n = std::strlen(text);
    if (::write(STDOUT_FILENO, text, n) != ssize_t(n))
        std::_Exit(3);
}

long long clockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Async-signal-safe: clock_gettime, snprintf into a stack buffer and write.
void onCpuSignal(int)
{
    char line[64];
    std::snprintf(line, sizeof line, "cpu %lld\n", clockNs(CLOCK_PROCESS_CPUTIME_ID));
    say(line);
}

__attribute__((constructor)) void installSignal()
{
    struct sigaction action {};
    action.sa_handler = onCpuSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmMain"))
            return w;
    return nullptr;
}

template <typename T>
T* control(const char* name)
{
    QWidget* w = mainWindow();
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void census()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QList<QObject*> objects;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        objects << w;
        objects << w->findChildren<QObject*>();
    }
    objects << qApp << qApp->findChildren<QObject*>();
    // The program names every object it creates; Qt's own helpers (a line edit's caret blink,
    // say) have no name. Only the named ones count, all are listed.
    QByteArray names;
    int count = 0;
    for (QObject* o : objects) {
        if (dispatcher->registeredTimers(o).isEmpty())
            continue;
        if (!o->objectName().isEmpty())
            ++count;
        names += ' ';
        names += o->metaObject()->className();
        names += ':';
        names += o->objectName().toUtf8();
    }
    say(QByteArray("timers " + QByteArray::number(count) + names + '\n').constData());
}

// Plays the operator on a 20 ms beat: answers whatever box is up, starts and stops draws.
class Operator : public QObject {
public:
    explicit Operator(bool wholeGame) : wholeGame_(wholeGame)
    {
        connect(&beat_, &QTimer::timeout, this, [this] { step(); });
        beat_.start(20);
    }

private:
    void answer(QWidget* modal)
    {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* pick = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                const auto role = box->buttonRole(b);
                if (role == QMessageBox::YesRole || (!pick && role == QMessageBox::AcceptRole))
                    pick = b;
            }
            if (!pick && !box->buttons().isEmpty())
                pick = box->buttons().first();
            if (pick)
                pick->click();
            return;
        }
        modal->close();
    }

    // Clicked from a queued call, not from the beat: a timer does not fire again while its own
    // handler runs, and a click may open a modal box that the beat must answer.
    void press(QPushButton* button)
    {
        busy_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, button] {
                button->click();
                busy_ = false;
            },
            Qt::QueuedConnection);
    }

    void step()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal->isVisible())
                answer(modal);
            return;
        }
        if (busy_)
            return;
        auto* start = control<QPushButton>("bbtnStart");
        auto* stop = control<QPushButton>("bbtnEnd");
        if (!started_) {
            started_ = true;
            control<QLineEdit>("nedtMax")->setText(QStringLiteral("99"));
            press(control<QPushButton>("BitBtn3"));
            return;
        }
        if (!wholeGame_) {
            press(start);
            say("rolling\n");
            beat_.stop();
            return;
        }
        if (stop->isEnabled()) {
            if (rolled_.elapsed() >= 60)
                press(stop);
        } else if (start->isEnabled()) {
            rolled_.start();
            press(start);
        } else {
            // The count of board cells shows that the game was one of 99 numbers.
            const auto cells = mainWindow()->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lblNo\\d\\d$")));
            say(QByteArray("done " + QByteArray::number(cells.size()) + '\n').constData());
            beat_.stop();
        }
    }

    QTimer beat_;
    QElapsedTimer rolled_;
    bool wholeGame_;
    bool started_ = false;
    bool busy_ = false;
};

void afterFirstFrame()
{
    const QByteArray script = qgetenv("BINGO_PROBE");
    if (script == "census")
        QTimer::singleShot(500, [] { census(); });
    else if (script == "roll" || script == "game")
        new Operator(script == "game");
}

bool framed = false;

void onFlush(QWindow* window)
{
    if (framed || !window || !window->screen())
        return;
    const QSize screen = window->screen()->availableGeometry().size();
    if (window->width() < screen.width() || window->height() < screen.height())
        return;
    framed = true;
    char line[96];
    std::snprintf(line, sizeof line, "frame %lld %d %d\n", clockNs(CLOCK_MONOTONIC), window->width(), window->height());
    say(line);
    if (qgetenv("BINGO_PROBE") == "quit")
        std::_Exit(0);
    QTimer::singleShot(0, [] { afterFirstFrame(); });
}

using FlushFn = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);

FlushFn realFlush()
{
    static FlushFn fn = [] {
        void* symbol = dlvsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint", "Qt_6");
        if (!symbol)
            symbol = dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint");
        FlushFn f = nullptr;
        std::memcpy(&f, &symbol, sizeof f);
        return f;
    }();
    return fn;
}

} // namespace

// Every widget frame reaches the window system through here; the probe passes it on and notes it.
void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset)
{
    realFlush()(this, region, window, offset);
    onFlush(window);
}
