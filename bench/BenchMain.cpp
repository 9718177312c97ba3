/*
 * Runs the registered benchmarks under one application object, then the callbacks in the order
 * they were added. The environment is set first because Qt picks its platform while the
 * application is constructed.
 */
#include "bench/BenchMain.h"

#include "app/Startup.h"
#include "platform/widgets/Application.h"
#include "tests/support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace bench {

namespace {

// Built on first use, so that static initialisers in other source files can already register
// callbacks.
std::vector<std::function<void()>>& finishers()
{
    static std::vector<std::function<void()>> f;
    return f;
}

} // namespace

void OnFinish(std::function<void()> f)
{
    finishers().push_back(std::move(f));
}

QString OffscreenPlatform(int width, int height)
{
    return bingotest::OffscreenPlatform({QRect(0, 0, width, height)});
}

} // namespace bench

int main(int argc, char** argv)
{
    bingotest::PrepareEnvironment();
    // Room for the largest window measured in-process.
    qputenv("QT_QPA_PLATFORM", bench::OffscreenPlatform(3840, 2160).toUtf8());
    platform::TApplication application(argc, argv);
    app::PrepareApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // A callback must not call OnFinish: growing the vector would invalidate this loop's
    // iterators.
    for (auto& f : bench::finishers())
        f();
    benchmark::Shutdown();
    return 0;
}
