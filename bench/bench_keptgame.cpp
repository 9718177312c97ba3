// Keeping the game at a settle: the kept game's text written over the last one and on the disk,
// for each length a game of 99 goes through; beside it, Qt's own atomic save of the same bytes.
// The worst single write is the counter worst_ms; its largest over the repetitions is the "max"
// aggregate.

#include "bench/BenchMain.h"

#include "app/CommonU.h"
#include "app/KeptGame.h"
#include "app/KeptGameFile.h"

#include <benchmark/benchmark.h>

#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// The game after each of its 99 settles, one chance in seven chosen by a member.
const std::vector<app::KeptGame>& games()
{
    static const std::vector<app::KeptGame> all = [] {
        std::vector<app::KeptGame> out;
        app::KeptGame game{99, 99, 15, {}};
        for (int n = 1; n <= 99; ++n) {
            const int number = (n * 37) % 99 + 1;
            game.calls.push_back({number, n % 7 == 0, n % 7 == 0 ? QStringLiteral("山田　花子") : QString()});
            out.push_back(game);
        }
        return out;
    }();
    return all;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

double maximum(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

template <typename Write>
void timeWrites(benchmark::State& state, Write write)
{
    std::size_t i = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        write(games()[i]);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        i = (i + 1) % games().size();
    }
    state.counters["worst_ms"] = worst * 1e3;
}

void BM_KeepGame(benchmark::State& state)
{
    app::gDataFolder = folder().path();
    static auto file = std::make_unique<app::TKeptGameFile>();
    if (!file->IsKeeper()) {
        state.SkipWithError("the kept game's lock is held");
        return;
    }
    timeWrites(state, [](const app::KeptGame& game) {
        if (!file->Save(game).isEmpty())
            std::abort();
    });
}
BENCHMARK(BM_KeepGame)->UseManualTime()->ComputeStatistics("max", maximum)->Unit(benchmark::kMillisecond);

// Qt's floor: QSaveFile writes the same bytes beside the file and renames it over.
void BM_KeepGameQtFloor(benchmark::State& state)
{
    const QString path = folder().path() + QStringLiteral("/floor.game");
    timeWrites(state, [&](const app::KeptGame& game) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(app::FormatKeptGame(game)) < 0 || !f.commit())
            std::abort();
    });
}
BENCHMARK(BM_KeepGameQtFloor)->UseManualTime()->ComputeStatistics("max", maximum)->Unit(benchmark::kMillisecond);

// The text alone, without the disk.
void BM_FormatKeptGame(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app::FormatKeptGame(games()[i]));
        i = (i + 1) % games().size();
    }
}
BENCHMARK(BM_FormatKeptGame)->Unit(benchmark::kMicrosecond);

} // namespace
