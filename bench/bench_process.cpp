// Whole-process figures of the real program against the floor program, started as children in
// the same run: start-up to the first painted frame, peak memory after a whole game, idle CPU,
// CPU while rolling. The children run offscreen on a 1920 x 1080 screen with the private HOME
// of this program and the probe preloaded (see ProcessProbe.cpp).

#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

// Runs the real program and the floor program as child processes and turns what they report into
// benchmark counters. A Child spawns one program with the probe preloaded and reads the probe's
// lines from a pipe on the child's standard output; CPU time is asked for with a signal and peak
// memory read from /proc. Each benchmark runs its body through guarded, which warms up once and
// turns an exception into a skipped run. Lines are consumed in order and unmatched ones dropped,
// so a benchmark must wait for them in the order the child prints them, the first frame first.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// CLOCK_MONOTONIC is one clock for all processes of the machine, so firstFrame can subtract
// spawnedAt from a time the child printed, provided the child reads the same clock.
long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The length of the CPU windows; BENCH_WINDOW_S shortens it while developing.
std::chrono::milliseconds cpuWindow()
{
    // Fractions of a second count: 2.5 gives 2500 ms. Unset, the window is 10 s.
    const char* s = std::getenv("BENCH_WINDOW_S");
    return std::chrono::milliseconds(s ? int(std::atof(s) * 1000) : 10000);
}

class Child {
public:
    Child(const char* program, const char* script, const char* argument = nullptr)
    {
        static const QByteArray platform = bench::OffscreenPlatform(1920, 1080).toUtf8();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            // strncmp gives nonzero for a difference, so only variables that match none of the
            // three names pass. Inherited copies must go: with two entries of one name, the child
            // could find the old one first. The lengths include the "=", which keeps longer names
            // with the same beginning.
            if (std::strncmp(*e, "LD_PRELOAD=", 11) && std::strncmp(*e, "QT_QPA_PLATFORM=", 16)
                && std::strncmp(*e, "BINGO_PROBE=", 12))
                env.emplace_back(*e);
        }
        env.push_back(std::string("LD_PRELOAD=") + BINGO_PROBE);
        env.push_back("QT_QPA_PLATFORM=" + platform.toStdString());
        env.push_back(std::string("BINGO_PROBE=") + script);
        // The pointers are taken only once env is complete, as a later push_back could move the
        // strings and leave them dangling.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        int fds[2];
        // Close-on-exec keeps both pipe ends out of every child, also of those started while this
        // one lives. The copy that adddup2 puts on standard output does not carry the flag and
        // stays open.
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // A null argument simply ends argv early, so the child then sees no argument.
        char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
        // Read right before the spawn, so that creating and loading the process count as start-up.
        spawnedAt = monotonicNs();
        const int rc = posix_spawn(&pid_, program, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The child now holds the only write end. Were this one left open, read would never report
        // the end of a child that died.
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0)
            throw std::runtime_error(std::string("cannot start ") + program);
    }

    // waitpid blocks until the killed child is gone, so it leaves no zombie and takes no CPU from
    // the child started next.
    ~Child()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(out_);
    }

    // The next line that starts with `word`; other lines are skipped.
    std::string expect(const char* word, std::chrono::milliseconds timeout = 60s)
    {
        // One deadline for the whole call: a child that keeps printing other lines cannot extend
        // the wait.
        const long long deadline = monotonicNs() + std::chrono::nanoseconds(timeout).count();
        for (;;) {
            const auto eol = buffer_.find('\n');
            if (eol != std::string::npos) {
                std::string line = buffer_.substr(0, eol);
                buffer_.erase(0, eol + 1);
                // A prefix test; the caller gets what follows the word, so "frame 123" read with
                // "frame " gives "123".
                if (line.rfind(word, 0) == 0)
                    return line.substr(std::strlen(word));
                continue;
            }
            // Less than a millisecond left rounds to 0 and counts as a timeout. The check comes
            // before poll, which would wait for ever on a negative time.
            const long long left = (deadline - monotonicNs()) / 1000000;
            pollfd p{out_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, int(left)) <= 0)
                throw std::runtime_error(std::string("no \"") + word + "\" from the child");
            char chunk[512];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0)
                throw std::runtime_error(std::string("the child ended before \"") + word + "\"");
            buffer_.append(chunk, std::size_t(n));
        }
    }

    // Nanoseconds from the spawn to the first frame that covers the screen.
    long long firstFrame()
    {
        return std::stoll(expect("frame ")) - spawnedAt;
    }

    // Call this only after firstFrame: without a handler in place, SIGUSR1 ends the process. The
    // callers use the difference of two readings, never a single one.
    long long cpuNs()
    {
        kill(pid_, SIGUSR1);
        return std::stoll(expect("cpu "));
    }

    // Peak resident set size so far, in MB.
    double peakRssMB() const
    {
        // VmHWM is the high-water mark the kernel keeps, so a reading after the peak still shows
        // it. It is given in kB: 204800 gives 200 MB.
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                double kb = 0;
                status >> kb;
                return kb / 1024.0;
            }
            status.ignore(1 << 20, '\n');
        }
        throw std::runtime_error("no VmHWM");
    }

    long long spawnedAt = 0;

private:
    pid_t pid_ = 0;
    int out_ = -1;
    // Bytes read beyond the last line returned; the next expect starts with them.
    std::string buffer_;
};

// The first children build the font and GStreamer caches of the private HOME; no figure
// should include that.
void warmUp()
{
    static bool done = false;
    if (done)
        return;
    // Set before the children run, so a warm-up that throws is not tried again by the next
    // benchmark.
    done = true;
    for (const char* program : {BINGO_FLOOR, BINGO_PROGRAM}) {
        Child child(program, "");
        child.firstFrame();
        std::this_thread::sleep_for(1s);
    }
}

// A throw unwinds the body first, so its Child objects are killed and reaped before the run is
// marked as skipped.
template <typename Body>
void guarded(benchmark::State& state, Body body)
{
    try {
        warmUp();
        body();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// Needs at least one value. Nine values give the fifth smallest, four the mean of the second and
// third.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Single starts on this machine move by half their time: each repetition takes the medians of
// several starts of each program, alternating which starts first, one child at a time.
void BM_StartUp(benchmark::State& state)
{
    constexpr int kPairs = 9;
    for (auto _ : state) {
        guarded(state, [&] {
            std::vector<double> floorMs, bingoMs;
            auto start = [](const char* program, std::vector<double>& into) {
                // The child dies when the lambda returns, which keeps the starts from overlapping.
                Child child(program, "");
                into.push_back(double(child.firstFrame()) / 1e6);
            };
            for (int pair = 0; pair < kPairs; ++pair) {
                if (pair % 2 == 0)
                    start(BINGO_FLOOR, floorMs);
                start(BINGO_PROGRAM, bingoMs);
                if (pair % 2 == 1)
                    start(BINGO_FLOOR, floorMs);
            }
            const double bingo = median(bingoMs);
            // The iteration time is in seconds, the median in milliseconds. Being set by hand, it
            // leaves out the warm-up and the floor's starts.
            state.SetIterationTime(bingo / 1e3);
            state.counters["floor_ms"] = median(floorMs);
            state.counters["bingo_ms"] = bingo;
        });
    }
}
BENCHMARK(BM_StartUp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State& state)
{
    for (auto _ : state) {
        guarded(state, [&] {
            Child floor(BINGO_FLOOR, "");
            floor.firstFrame();
            std::this_thread::sleep_for(500ms);
            state.counters["floor_MB"] = floor.peakRssMB();
            Child bingo(BINGO_PROGRAM, "game");
            bingo.firstFrame();
            // A whole game may outlast the default minute, hence the longer limit. The peak is
            // read only after this line, while the child still lives, since its /proc entry goes
            // with it.
            state.counters["cells"] = std::stod(bingo.expect("done ", 300s));
            state.counters["bingo_MB"] = bingo.peakRssMB();
        });
    }
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// All three children live through the same window, so a disturbance of the machine falls on each
// of them.
void BM_Idle(benchmark::State& state)
{
    for (auto _ : state) {
        guarded(state, [&] {
            Child floor(BINGO_FLOOR, "");
            Child caret(BINGO_FLOOR, "", "caret");
            Child bingo(BINGO_PROGRAM, "census");
            floor.firstFrame();
            caret.firstFrame();
            bingo.firstFrame();
            const std::string timers = bingo.expect("timers ");
            // stod stops at the first character that is not part of the number: "2 a b" counts 2,
            // and the label takes " a b". A nonzero count must have a space after it, or substr
            // throws and the run is skipped.
            state.counters["timers"] = std::stod(timers);
            if (timers != "0")
                state.SetLabel("running timers:" + timers.substr(timers.find(' ')));
            std::this_thread::sleep_for(1s);
            // The second readings follow in the same order as these, so each child's window has
            // about the same length.
            const long long floor0 = floor.cpuNs();
            const long long caret0 = caret.cpuNs();
            const long long bingo0 = bingo.cpuNs();
            std::this_thread::sleep_for(cpuWindow());
            state.counters["floor_cpu_ms"] = double(floor.cpuNs() - floor0) / 1e6;
            state.counters["caret_cpu_ms"] = double(caret.cpuNs() - caret0) / 1e6;
            state.counters["bingo_cpu_ms"] = double(bingo.cpuNs() - bingo0) / 1e6;
        });
    }
}
BENCHMARK(BM_Idle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RollingCpu(benchmark::State& state)
{
    for (auto _ : state) {
        guarded(state, [&] {
            Child bingo(BINGO_PROGRAM, "roll");
            bingo.firstFrame();
            bingo.expect("rolling");
            std::this_thread::sleep_for(1s);
            const long long cpu0 = bingo.cpuNs();
            const auto window = cpuWindow();
            std::this_thread::sleep_for(window);
            const double cpuMs = double(bingo.cpuNs() - cpu0) / 1e6;
            state.counters["cpu_ms"] = cpuMs;
            // The share of one core: 1500 ms of CPU in a window of 10000 ms gives 15.
            state.counters["core_percent"] = 100.0 * cpuMs / double(window.count());
        });
    }
}
BENCHMARK(BM_RollingCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
