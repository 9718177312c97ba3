// What a listener hears from Windows programs under Wine: each is run in the prefix of
// tests/support/with-wine and plays to a private sound server of this test's, whose sink is
// recorded here. The programs print the moment of each press ("press <ns since 1970>"); the
// recording tells when it was heard.
//   wasapi_floor.exe  the least any WASAPI program can do here: Wine's own floor
// BINGO_WINDOWS_BIN names the folder of the cross-built programs.

#include "tests/support/PrivateSoundServer.h"
#include "tests/support/SinkRecorder.h"
#include "tests/support/TiedProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QObject>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <chrono>

using namespace std::chrono;
using namespace std::chrono_literals;
using bingotest::PrivateSoundServer;
using bingotest::SinkRecorder;
using bingotest::SteadyTime;

namespace {

// Far above anything heard on a busy machine, far below a cue lost or played seconds late.
constexpr auto kHeardWithin = 250ms;

struct Run {
    QString output;
    std::vector<SteadyTime> presses;
};

// The median and the largest of the figures, in ms.
QString figures(std::vector<double> ms)
{
    if (ms.empty())
        return QStringLiteral("none");
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("median %1 ms, max %2 ms (%3 presses)")
        .arg(ms[ms.size() / 2], 0, 'f', 1)
        .arg(ms.back(), 0, 'f', 1)
        .arg(ms.size());
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

} // namespace

class TestWineHeard : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PrivateSoundServer> server_;
    QString bin_;

    // Runs a Windows program to its end (60 s at most) and reads its presses, placed on the
    // steady clock.
    Run runWindows(const QString& program, const QStringList& arguments)
    {
        Run run;
        QProcess process;
        bingotest::TieToThisProcess(process);
        process.setProgram(QStringLiteral("wine"));
        process.setArguments(QStringList{QDir(bin_).filePath(program)} + arguments);
        process.start();
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
            run.output = QStringLiteral("did not end within 60 s");
            return run;
        }
        // Both clocks read at once: the real-time clock Wine's program read, and the steady one.
        const auto offset = system_clock::now().time_since_epoch() - steady_clock::now().time_since_epoch();
        run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        for (const QString& line : run.output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("press ")))
                run.presses.push_back(SteadyTime(duration_cast<steady_clock::duration>(nanoseconds(line.mid(6).toLongLong()) - offset)));
        }
        if (process.exitCode() != 0)
            run.output.prepend(QStringLiteral("exit code %1: ").arg(process.exitCode()));
        return run;
    }

    // Waits until the recording holds what was played a second after `last`.
    static void recordedPast(SinkRecorder& recorder, SteadyTime last)
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            const auto lag = recorder.Lag();
            if (lag && steady_clock::now() - *lag > last + 1s)
                return;
            QTest::qWait(50);
        }
    }

    // Press to sound for each press: the first sample of the click after it. Nothing where it
    // was not heard within kHeardWithin.
    static std::vector<std::optional<double>> clickLatencies(const SinkRecorder& recorder, const std::vector<SteadyTime>& presses)
    {
        std::vector<std::optional<double>> latencies;
        const std::vector<float>& samples = recorder.Samples();
        for (const SteadyTime press : presses) {
            std::optional<double> latency;
            const std::size_t last = std::min(samples.size(), recorder.IndexAt(press + kHeardWithin));
            for (std::size_t i = recorder.IndexAt(press - 5ms); i < last; ++i) {
                if (std::abs(samples[i]) > 0.2f) {
                    latency = duration<double, std::milli>(recorder.TimeOf(i) - press).count();
                    break;
                }
            }
            latencies.push_back(latency);
        }
        return latencies;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("WINEPREFIX"))
            QSKIP("runs in a Wine prefix of its own: tests/support/with-wine");
        bin_ = qEnvironmentVariable("BINGO_WINDOWS_BIN");
        if (!QDir(bin_).exists(QStringLiteral("wasapi_floor.exe")))
            QSKIP("BINGO_WINDOWS_BIN names no folder with the cross-built programs");
        if (PrivateSoundServer::MachineKind() != bingotest::SoundServerKind::PulseAudio)
            QSKIP("Wine plays to PulseAudio: pulseaudio is not installed");
        server_ = std::make_unique<PrivateSoundServer>(bingotest::SoundServerKind::PulseAudio);
        QVERIFY2(server_->Running(), qPrintable(server_->Error()));
    }

    // The floor: a bare WASAPI program's clicks, press to sound.
    void wineFloor()
    {
        SinkRecorder recorder(PrivateSoundServer::Monitor());
        QVERIFY(recorder.WaitUntilLive());
        const Run run = runWindows(QStringLiteral("wasapi_floor.exe"), {QStringLiteral("20"), QStringLiteral("300")});
        QVERIFY2(run.presses.size() == 20, qPrintable(run.output));
        recordedPast(recorder, run.presses.back());
        recorder.Stop();
        std::vector<double> heard;
        for (const auto& latency : clickLatencies(recorder, run.presses)) {
            QVERIFY2(latency, "a click was not heard");
            heard.push_back(*latency);
        }
        qInfo().noquote() << server_->Name() << "Wine's WASAPI floor, press to sound:" << figures(heard);
        floorMs_ = median(heard);
    }

private:
    double floorMs_ = 0;
};

QTEST_GUILESS_MAIN(TestWineHeard)
#include "tst_wineheard.moc"
