// The sound as heard on the null sink of a private sound server of the kind the machine has
// (PulseAudio or PipeWire): from each press to the first moment of its cue (each player's first
// cue after the window sat idle, and later ones), and the largest gap at the roll music's loop
// boundaries with both cores busy. The server's name is the benchmark's label.

#include "bench/BenchMain.h"

#include "tests/support/HeardCues.h"
#include "tests/support/PrivateSoundServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace std::chrono;
using bingotest::Scene;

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
    const std::optional<bingotest::SoundServerKind> kind = bingotest::PrivateSoundServer::MachineKind();
    if (!kind) {
        state.SkipWithError("no sound server installed");
        return;
    }
    for (auto _ : state) {
        bingotest::PrivateSoundServer server(*kind);
        if (!server.Running()) {
            state.SkipWithError(qPrintable(server.Error()));
            return;
        }
        state.SetLabel(server.Name().toStdString());
        // A cue not heard within a second counts as a second. Of cues met twice (the later stop
        // sound), the later one is kept: all figures are medians over the repetitions.
        std::vector<double> first, later;
        for (Scene scene : {Scene::FirstAfterIdle, Scene::LaterCues, Scene::LoopUnderLoad}) {
            const bingotest::HeardRun run = bingotest::ListenToTheCues(server, scene, idle);
            if (!run.recorded || !run.errors.isEmpty() || !run.trouble.isEmpty()) {
                state.SkipWithError("nothing recorded, or an error was reported");
                return;
            }
            for (const bingotest::HeardCue& cue : run.cues) {
                const double ms = double(cue.after.value_or(1s).count()) / 1000.0;
                // The first cues count after the idle window alone; later ones from every scene.
                if (cue.first && scene != Scene::FirstAfterIdle)
                    continue;
                state.counters[counterName(cue)] = ms;
                (cue.first ? first : later).push_back(ms);
            }
            if (scene == Scene::LoopUnderLoad) {
                double gap = 0;
                for (const auto& g : run.loopGaps)
                    gap = std::max(gap, std::abs(double(g.value_or(1s).count())) / 1000.0);
                state.counters["loop_gap_max_ms"] = gap;
            }
        }
        for (auto [name, values] : {std::pair{"first", &first}, {"later", &later}}) {
            std::vector<double>& v = *values;
            std::sort(v.begin(), v.end());
            if (v.empty())
                continue;
            state.counters[std::string(name) + "_median_ms"] = v[v.size() / 2];
            state.counters[std::string(name) + "_worst_ms"] = v.back();
        }
    }
}
BENCHMARK(BM_SoundCues)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
