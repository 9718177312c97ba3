// The sound as heard on the null sink of a private PulseAudio server: from each press to the
// first moment of its cue (the first cue of each player after the window sat idle, and later
// ones), and the largest gap at the roll music's loop boundaries with both cores busy.

#include "BenchMain.h"

#include "support/HeardCues.h"
#include "support/PrivatePulse.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace std::chrono;

// A counter's name: "first roll music" gives first_roll_music_ms.
std::string counterName(const bingotest::HeardCue& cue)
{
    QString name = (cue.first ? QStringLiteral("first ") : QStringLiteral("later ")) + cue.what + QStringLiteral(" ms");
    name.replace(QStringLiteral("'s"), QString()).replace(u' ', u'_');
    return name.toStdString();
}

void BM_SoundCues(benchmark::State& state)
{
    const int idleS = qEnvironmentVariableIntValue("BENCH_SOUND_IDLE_S");
    const milliseconds idle = seconds(idleS > 0 ? idleS : 10);
    for (auto _ : state) {
        const bingotest::PrivatePulse pulse;
        if (!pulse.Running()) {
            state.SkipWithError(qPrintable(pulse.Error()));
            return;
        }
        const bingotest::HeardRun run = bingotest::ListenToTheCues(bingotest::PrivatePulse::Monitor(), idle);
        if (!run.recorded || !run.errors.isEmpty()) {
            state.SkipWithError("nothing recorded, or an error was reported");
            return;
        }
        // A cue not heard within a second counts as a second.
        for (const bingotest::HeardCue& cue : run.cues)
            state.counters[counterName(cue)] = double(cue.after.value_or(1s).count()) / 1000.0;
        double gap = 0;
        for (const auto& g : run.loopGaps)
            gap = std::max(gap, std::abs(double(g.value_or(1s).count())) / 1000.0);
        state.counters["loop_gap_max_ms"] = gap;
    }
}
BENCHMARK(BM_SoundCues)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
