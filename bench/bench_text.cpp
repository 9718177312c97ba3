// Text work off the screen: the start-up load of a 10,000-name roster in each encoding, and the
// numeric edit's conversions; each beside the plain Qt call that does the nearest thing.

#include "bench/BenchMain.h"

#include "app/CommonU.h"
#include "controls/NumberFormat.h"
#include "platform/core/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// 10,000 different names, as an operator's roster holds them.
QString rosterText()
{
    static const QStringList family = {
        QStringLiteral("佐藤"), QStringLiteral("鈴木"), QStringLiteral("高橋"), QStringLiteral("田中"),
        QStringLiteral("伊藤"), QStringLiteral("渡辺"), QStringLiteral("山本"), QStringLiteral("中村"),
        QStringLiteral("小林"), QStringLiteral("加藤"), QStringLiteral("吉田"), QStringLiteral("山田"),
        QStringLiteral("佐々木"), QStringLiteral("山口"), QStringLiteral("松本"), QStringLiteral("井上"),
        QStringLiteral("木村"), QStringLiteral("林"), QStringLiteral("斎藤"), QStringLiteral("清水"),
    };
    // ① and ～ are in CP932, but plain Shift_JIS lacks the first and maps the second differently,
    // so the roster needs the real code page.
    static const QStringList given = {
        QStringLiteral("太郎"), QStringLiteral("花子"), QStringLiteral("一郎"), QStringLiteral("美咲"),
        QStringLiteral("健太"), QStringLiteral("陽菜"), QStringLiteral("翔"), QStringLiteral("結衣"),
        QStringLiteral("大輔"), QStringLiteral("さくら"), QStringLiteral("拓也"), QStringLiteral("愛"),
        QStringLiteral("Ken"), QStringLiteral("Mary"), QStringLiteral("①組"), QStringLiteral("～チーム"),
    };
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += QStringLiteral("%1　%2 %3\r\n").arg(family[i % family.size()], given[(i / 20) % given.size()]).arg(i);
    return text;
}

// Called before the timed loops, so that making the folder and writing the file are not measured.
void writeRoster(platform::TEncoding encoding)
{
    const QString path = bingotest::RosterPath();
    QDir().mkpath(QFileInfo(path).path());
    platform::SaveTextFile(path, rosterText(), encoding);
}

void BM_RosterLoad(benchmark::State& state)
{
    // The encoding travels as the integer given to Arg at the registration below, one run for
    // each.
    const auto encoding = platform::TEncoding(state.range(0));
    writeRoster(encoding);
    QStringList Fsl;
    for (auto _ : state) {
        app::RosterStartup(Fsl);
        benchmark::DoNotOptimize(Fsl.size());
    }
    // Checks the list as the last load left it. It catches a roster that was not written or was
    // decoded into the wrong number of lines, and also a load that added to Fsl instead of
    // replacing its content, once there are two iterations.
    if (Fsl.size() != 10000)
        state.SkipWithError("the roster did not load 10,000 names");
    state.SetLabel(encoding == platform::TEncoding::SystemCodePage ? "CP932"
                   : encoding == platform::TEncoding::UTF8         ? "UTF-8"
                                                                   : "UTF-16LE");
}
BENCHMARK(BM_RosterLoad)
    ->Arg(int(platform::TEncoding::SystemCodePage))
    ->Arg(int(platform::TEncoding::UTF8))
    ->Arg(int(platform::TEncoding::UTF16LE))
    ->Unit(benchmark::kMillisecond);

// Qt's floor: read the UTF-8 file, decode, split at CR LF.
void BM_RosterLoadQtFloor(benchmark::State& state)
{
    writeRoster(platform::TEncoding::UTF8);
    for (auto _ : state) {
        // Opened and read anew in each iteration, so the file access counts here as it does in the
        // program's own load.
        QFile file(bingotest::RosterPath());
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the roster");
        // Without the Text flag the CR LF pairs arrive unchanged for the split. The text ends with
        // one, which would give an empty last entry if empty parts were kept.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_RosterLoadQtFloor)->Unit(benchmark::kMillisecond);

void BM_TextToValue(benchmark::State& state)
{
    const QString input = QStringLiteral("-1,234,567.891");
    for (auto _ : state) {
        // A fresh copy for each call, so that every iteration converts the same text whatever the
        // call does to its argument. QString shares its data, so the copy itself costs little.
        QString text = input;
        benchmark::DoNotOptimize(controls::TextToValue(text, controls::ntDecimal, true));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToValue);

void BM_TextToValueQtFloor(benchmark::State& state)
{
    const QString input = QStringLiteral("-1,234,567.891");
    // Made outside the loop: only the conversion is timed, not the set-up of the locale.
    const QLocale locale;
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(locale.toDouble(input, &ok));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToValueQtFloor);

void BM_RoundText(benchmark::State& state)
{
    const QString input = QStringLiteral("1234567.8951");
    for (auto _ : state)
        benchmark::DoNotOptimize(controls::RoundText(input, 2, controls::rmRound));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundText);

void BM_RoundTextQtFloor(benchmark::State& state)
{
    // Starts from a binary double, where BM_RoundText starts from decimal text; two decimals give
    // "1234567.90".
    const double x = 1234567.8951;
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::number(x, 'f', 2));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTextQtFloor);

void BM_FormatValue(benchmark::State& state)
{
    // The format and the current text stay the same throughout, so they are set up once, outside
    // the timing.
    controls::TNumberFormat f;
    f.figure = 2;
    f.comma = true;
    f.roundMode = controls::rmRound;
    f.validMinus = true;
    const QString current = QStringLiteral("-1234567.891");
    for (auto _ : state) {
        // Set again in each pass, so a call that changed it could not alter the input of the next.
        long double value = -1234567.891L;
        benchmark::DoNotOptimize(controls::FormatValue(f, value, current));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatValue);

void BM_FormatValueQtFloor(benchmark::State& state)
{
    // The default locale decides the separators; one with comma grouping and a decimal point gives
    // "-1,234,567.89".
    const QLocale locale;
    for (auto _ : state)
        benchmark::DoNotOptimize(locale.toString(-1234567.891, 'f', 2));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatValueQtFloor);

} // namespace
