// The main window in-process, offscreen: the roll tick, a new game with its first board paint,
// and the settle of one number; each beside what plain Qt widgets take for the same picture.

#include "bench/BenchMain.h"

#include "app/FrmMainU.h"
#include "controls/WakuLabel.h"
#include "engine/BINGOGame.h"
#include "platform/widgets/Color.h"
#include "sound/MediaPlayer.h"
#include "tests/support/Controls.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MessageScript.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

using bingotest::child;

QString cellName(int n)
{
    return QStringLiteral("lblNo%1").arg(n, 2, 10, QChar(u'0'));
}

// One window for the whole run; every question is answered Yes.
bingotest::MainWindowDriver& driver()
{
    static std::unique_ptr<bingotest::MessageScript> answers;
    static std::unique_ptr<bingotest::MainWindowDriver> d;
    if (!d) {
        answers = std::make_unique<bingotest::MessageScript>();
        bingotest::FreshStart(8);
        d = std::make_unique<bingotest::MainWindowDriver>();
        bench::OnFinish([] {
            d.reset();
            answers.reset();
        });
    }
    return *d;
}

// The window at the given size with a new game of 99 laid out for it.
app::TFrmMain* windowAt(int width, int height)
{
    auto& d = driver();
    d.window()->resize(width, height);
    QApplication::processEvents();
    d.newGame(99);
    QApplication::processEvents();
    return d.window();
}

// Shows a plain label, centred and opaque, in the size and font of one of the window's labels.
void showLike(QLabel& label, const QWidget* model)
{
    label.setFont(model->font());
    label.setAlignment(Qt::AlignCenter);
    label.setAutoFillBackground(true);
    label.resize(model->size());
    label.show();
    QApplication::processEvents();
}

// The display in a roll at the given size, its timer and music stopped: the bench drives the
// ticks, and the timer and the music would only add noise.
controls::TWakuLabel* rollingDisplay(benchmark::State& state)
{
    app::TFrmMain* w = windowAt(int(state.range(0)), int(state.range(1)));
    driver().click("bbtnStart");
    child<QTimer>(w, "Timer1")->stop();
    child<sound::TMediaPlayer>(w, "MediaPlayer1")->Stop();
    controls::TWakuLabel* lblNo = driver().display();
    state.counters["font_pt"] = lblNo->font().pointSize();
    state.counters["label_w"] = lblNo->width();
    return lblNo;
}

// Runs now what the last writes left for the event loop: a layout pass, the repaint.
void paintPending(QWidget* w)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(w->window(), QEvent::UpdateRequest);
}

// A tick as the program runs it: the draw, the caption write and the repaint it asks for.
void BM_RollTick(benchmark::State& state)
{
    controls::TWakuLabel* lblNo = rollingDisplay(state);
    app::TFrmMain* w = driver().window();
    for (auto _ : state) {
        w->Timer1Timer();
        paintPending(lblNo);
    }
}
BENCHMARK(BM_RollTick)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// The same with the whole display repainted.
void BM_RollTickFullRepaint(benchmark::State& state)
{
    controls::TWakuLabel* lblNo = rollingDisplay(state);
    app::TFrmMain* w = driver().window();
    for (auto _ : state) {
        w->Timer1Timer();
        lblNo->repaint();
    }
}
BENCHMARK(BM_RollTickFullRepaint)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// Qt's floor for a tick: a plain QLabel of the display's size and font gets a new text.
template <bool Full>
void rollTickQtFloor(benchmark::State& state)
{
    controls::TWakuLabel* lblNo = rollingDisplay(state);
    QLabel label;
    showLike(label, lblNo);
    int n = 0;
    for (auto _ : state) {
        label.setText(QString::number(n++ % 99 + 1));
        if (Full)
            label.repaint();
        else
            paintPending(&label);
    }
}
void BM_RollTickQtFloor(benchmark::State& state)
{
    rollTickQtFloor<false>(state);
}
void BM_RollTickFullRepaintQtFloor(benchmark::State& state)
{
    rollTickQtFloor<true>(state);
}
BENCHMARK(BM_RollTickQtFloor)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RollTickFullRepaintQtFloor)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

void BM_NewGame(benchmark::State& state)
{
    app::TFrmMain* w = windowAt(1920, 1080);
    auto* board = child<QWidget>(w, "pnlAllNo");
    for (auto _ : state) {
        w->BitBtn3Click();
        board->repaint();
    }
}
BENCHMARK(BM_NewGame)->Unit(benchmark::kMillisecond);

// Qt's floor for the board: 99 plain labels made, placed and painted in a panel of its size.
void BM_NewGameQtFloor(benchmark::State& state)
{
    app::TFrmMain* w = windowAt(1920, 1080);
    auto* board = child<QWidget>(w, "pnlAllNo");
    auto* cell = child<QWidget>(w, "lblNo01");
    QWidget panel;
    panel.resize(board->size());
    panel.show();
    QApplication::processEvents();
    std::vector<QLabel*> labels;
    for (auto _ : state) {
        for (QLabel* l : labels)
            delete l;
        labels.clear();
        for (int i = 1; i <= 99; ++i) {
            auto* l = new QLabel(QString::number(i), &panel);
            l->setFont(cell->font());
            l->setAlignment(Qt::AlignCenter);
            l->setFrameShape(QFrame::Box);
            l->setGeometry(((i - 1) % 10) * (cell->width() + 2) + 1, ((i - 1) / 10) * (cell->height() + 2) + 1,
                           cell->width(), cell->height());
            l->show();
            labels.push_back(l);
        }
        panel.repaint();
    }
}
BENCHMARK(BM_NewGameQtFloor)->Unit(benchmark::kMillisecond);

// The settle's own steps as the window runs them: the call, the highlight of the cell found by
// its name, and the repaint of that one cell.
void BM_Settle(benchmark::State& state)
{
    app::TFrmMain* w = windowAt(1920, 1080);
    auto* board = child<QWidget>(w, "pnlAllNo");
    engine::TBINGOGame game([](int) { return 0; }, [] {});
    game.ResetPool(99);
    int n = 0;
    for (auto _ : state) {
        if (n == 99) {
            state.PauseTiming();
            game.ResetPool(99);
            for (auto* cell : board->findChildren<controls::TWakuLabel*>())
                cell->SetColor(platform::clWhite);
            n = 0;
            state.ResumeTiming();
        }
        ++n;
        game.CallNo(n);
        auto* cell = board->findChild<controls::TWakuLabel*>(cellName(n), Qt::FindDirectChildrenOnly);
        cell->SetColor(platform::clSkyBlue);
        cell->repaint();
    }
}
BENCHMARK(BM_Settle)->Unit(benchmark::kMicrosecond);

// Qt's floor for a settle: a plain label of a cell's size changes its background and repaints.
void BM_SettleQtFloor(benchmark::State& state)
{
    app::TFrmMain* w = windowAt(1920, 1080);
    auto* cell = child<QWidget>(w, "lblNo01");
    QLabel label(QStringLiteral("42"));
    showLike(label, cell);
    bool blue = false;
    for (auto _ : state) {
        QPalette pal = label.palette();
        pal.setColor(QPalette::Window, (blue = !blue) ? Qt::cyan : Qt::white);
        label.setPalette(pal);
        label.repaint();
    }
}
BENCHMARK(BM_SettleQtFloor)->Unit(benchmark::kMicrosecond);

} // namespace
