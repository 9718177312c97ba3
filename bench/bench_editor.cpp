// The roster editor with a roster of a million names: from the open to its first paint, and the
// save of what it shows; each beside a bare plain-text box given the same text.

#include "bench/BenchMain.h"

#include "app/CommonU.h"
#include "app/FrmSettingU.h"
#include "platform/core/TextFile.h"
#include "tests/support/MessageScript.h"
#include "tests/support/RosterFile.h"
#include "tests/support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <memory>

namespace {

constexpr int kNames = 1000000;

// A million different names in CP932, as the start-up writes a roster.
const QByteArray& rosterBytes()
{
    static const QByteArray bytes = [] {
        QString text;
        text.reserve(kNames * 12);
        for (int i = 0; i < kNames; ++i)
            text.append(u"会員").append(QString::number(i)).append(u"\r\n");
        return platform::EncodeText(text, platform::TEncoding::SystemCodePage);
    }();
    return bytes;
}

// Lets the window paint what it was last asked to.
void paintPending(QWidget* w)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
    w->repaint();
}

void prepare()
{
    static bool done = false;
    if (!done) {
        done = true;
        QStringList Fsl;
        app::RosterStartup(Fsl);
    }
    bingotest::writeRoster(rosterBytes());
}

// The editor built, shown (which reads the roster and puts its first names in) and painted
// once; with `filled`, until every name is in the text box, the events between its parts run.
void editorOpen(benchmark::State& state, bool filled)
{
    prepare();
    bingotest::MessageScript answers;
    for (auto _ : state) {
        auto editor = std::make_unique<app::TFrmSetting>(nullptr);
        editor->show();
        paintPending(editor.get());
        auto* memo = editor->findChild<QPlainTextEdit*>();
        while (filled && memo->isReadOnly())
            QCoreApplication::processEvents();
        state.PauseTiming();
        while (memo->isReadOnly())
            QCoreApplication::processEvents();
        if (memo->blockCount() != kNames + 1)
            state.SkipWithError("the editor did not show the roster");
        editor.reset();
        state.ResumeTiming();
    }
    if (!answers.Shown().isEmpty())
        state.SkipWithError("the editor reported an error");
}
void BM_EditorOpen(benchmark::State& state)
{
    editorOpen(state, false);
}
void BM_EditorFilled(benchmark::State& state)
{
    editorOpen(state, true);
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFilled)->Unit(benchmark::kMillisecond);

// "登　録" on the roster as read: the editor's text gathered and written back.
void BM_EditorSave(benchmark::State& state)
{
    prepare();
    bingotest::MessageScript answers;
    auto editor = std::make_unique<app::TFrmSetting>(nullptr);
    editor->show();
    paintPending(editor.get());
    while (editor->findChild<QPlainTextEdit*>()->isReadOnly())
        QCoreApplication::processEvents();
    for (auto _ : state)
        editor->Button1Click();
    if (bingotest::rosterBytes() != rosterBytes())
        state.SkipWithError("the save changed the roster");
}
BENCHMARK(BM_EditorSave)->Unit(benchmark::kMillisecond);

// Qt's floor: a bare plain-text box given the decoded text and painted once.
void BM_EditorOpenQtFloor(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        auto box = std::make_unique<QPlainTextEdit>();
        box->resize(471, 292);
        platform::TEncoding encoding;
        box->setPlainText(platform::LoadTextFile(bingotest::RosterPath(), encoding));
        box->show();
        paintPending(box.get());
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpenQtFloor)->Unit(benchmark::kMillisecond);

} // namespace
