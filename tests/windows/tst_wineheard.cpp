// What a listener hears from Windows programs under Wine: each is run in the prefix of
// tests/support/with-wine and plays to a private sound server of this test's, whose sink is
// recorded here. The programs print the moment of each press ("press <ns since 1970>"); the
// recording tells when it was heard.
//   wasapi_floor.exe       the least any WASAPI program can do here: Wine's own floor
//   wasapi_cues.exe        clicks through BINGO's stream (sound/wasapi)
//   mediaplayer_cues.exe   BINGO's players, as the forms drive them
// BINGO_WINDOWS_BIN names the folder of the cross-built programs.

#include "tests/support/PrivateSoundServer.h"
#include "tests/support/SinkRecorder.h"
#include "tests/support/TiedProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <map>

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
    std::vector<QString> files;   // what each press plays, where the program says
};

// The program's sounds, as the players decode them.
QString soundsFolder()
{
    return QDir(QStringLiteral(BINGO_TEST_DATA "/../../assets/sounds")).absolutePath();
}

// A Linux path as Wine's programs see it.
QString windowsPath(const QString& path)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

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

    // Starts a Windows program in the prefix.
    void start(QProcess& process, const QString& program, const QStringList& arguments)
    {
        bingotest::TieToThisProcess(process);
        process.setProgram(QStringLiteral("wine"));
        process.setArguments(QStringList{QDir(bin_).filePath(program)} + arguments);
        process.start();
        process.waitForStarted(10000);
    }

    // The presses printed so far, placed on the steady clock: Wine's program read the real-time
    // clock, read here at the same moment as the steady one.
    static void readPresses(QProcess& process, Run& run)
    {
        const auto offset = system_clock::now().time_since_epoch() - steady_clock::now().time_since_epoch();
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            run.output += line + QLatin1Char('\n');
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() >= 2 && words[0] == QLatin1String("press")) {
                run.presses.push_back(
                    SteadyTime(duration_cast<steady_clock::duration>(nanoseconds(words[1].toLongLong()) - offset)));
                run.files.push_back(words.value(2));
            }
        }
    }

    // Waits (the event loop running) until the program has printed `count` presses.
    static bool waitForPresses(QProcess& process, Run& run, std::size_t count)
    {
        const QDeadlineTimer deadline(30000);
        while (run.presses.size() < count && !deadline.hasExpired() && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            readPresses(process, run);
        }
        return run.presses.size() >= count;
    }

    // Waits for the program's end (60 s at most) and reads the rest of what it printed.
    static void finish(QProcess& process, Run& run)
    {
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
            run.output += QStringLiteral("did not end within 60 s\n");
        }
        readPresses(process, run);
        run.output += QString::fromUtf8(process.readAllStandardError());
        if (process.exitCode() != 0)
            run.output += QStringLiteral("exit code %1\n").arg(process.exitCode());
    }

    Run runWindows(const QString& program, const QStringList& arguments)
    {
        Run run;
        QProcess process;
        start(process, program, arguments);
        finish(process, run);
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
        floorMaxMs_ = *std::max_element(heard.begin(), heard.end());
    }

    // BINGO's stream: the same clicks started in a voice of its mix. Each heard, and the
    // median within 20 ms of the floor's.
    void streamCuesOnTopOfFloor()
    {
        if (floorMs_ == 0)
            QSKIP("no floor measured");
        SinkRecorder recorder(PrivateSoundServer::Monitor());
        QVERIFY(recorder.WaitUntilLive());
        const Run run = runWindows(QStringLiteral("wasapi_cues.exe"), {QStringLiteral("20"), QStringLiteral("300")});
        QVERIFY2(run.presses.size() == 20, qPrintable(run.output));
        recordedPast(recorder, run.presses.back());
        recorder.Stop();
        std::vector<double> heard;
        for (const auto& latency : clickLatencies(recorder, run.presses)) {
            QVERIFY2(latency, qPrintable(QStringLiteral("a click was not heard\n") + run.output));
            heard.push_back(*latency);
        }
        const double ours = median(heard);
        qInfo().noquote() << "BINGO's stream, press to sound:" << figures(heard)
                          << QStringLiteral("; on top of the floor %1 ms, ratio %2")
                                 .arg(ours - floorMs_, 0, 'f', 1)
                                 .arg(ours / floorMs_, 0, 'f', 2);
        QVERIFY2(ours - floorMs_ <= 20, "the median cue is more than 20 ms later than the floor's");
    }

    // A new default output while the program plays: the clicks after it are heard there, not
    // on the former one. Recorded from then on, as the audio lane does: a recorder made
    // before would follow the default's monitor.
    void defaultOutputFollowed()
    {
        QVERIFY2(server_->AddSink(QStringLiteral("other")), qPrintable(server_->Error()));
        Run run;
        QProcess process;
        start(process, QStringLiteral("wasapi_cues.exe"), {QStringLiteral("40"), QStringLiteral("300")});
        QVERIFY2(waitForPresses(process, run, 4), qPrintable(run.output));
        QVERIFY2(server_->SetDefaultSink(QStringLiteral("other")), qPrintable(server_->Error()));
        SinkRecorder other(PrivateSoundServer::Monitor(QStringLiteral("other")));
        SinkRecorder former(PrivateSoundServer::Monitor());
        QVERIFY(other.WaitUntilLive() && former.WaitUntilLive());
        const SteadyTime live = steady_clock::now();
        finish(process, run);
        QVERIFY2(run.presses.size() == 40, qPrintable(run.output));
        recordedPast(former, run.presses.back());
        recordedPast(other, run.presses.back());
        former.Stop();
        other.Stop();
        const auto onFormer = clickLatencies(former, run.presses);
        const auto onOther = clickLatencies(other, run.presses);
        QString heard;
        int checked = 0;
        for (std::size_t i = 0; i < run.presses.size(); ++i) {
            if (run.presses[i] < live)
                continue;
            heard += QStringLiteral(" %1%2").arg(onFormer[i] ? QStringLiteral("F") : QString(), onOther[i] ? QStringLiteral("O") : QStringLiteral("-"));
            ++checked;
        }
        static const QRegularExpression opens(QStringLiteral("opens (\\d+)"));
        qInfo().noquote() << "clicks heard on the former (F) and the new (O) default after the change:" << heard
                          << "; the device opened" << opens.match(run.output).captured(1) << "times";
        QVERIFY2(checked >= 5, qPrintable(QStringLiteral("too few clicks after the recorders were live\n") + run.output));
        for (std::size_t i = 0; i < run.presses.size(); ++i) {
            if (run.presses[i] >= live)
                QVERIFY2(onOther[i] && !onFormer[i], qPrintable(heard + QLatin1Char('\n') + run.output));
        }
        QVERIFY(server_->SetDefaultSink(QStringLiteral("bingo")));
        QVERIFY(server_->RemoveSink(QStringLiteral("other")));
    }

    // The sound server restarted while the program plays: the clicks from a few seconds after it
    // are heard again, and the program neither hangs nor ends.
    void serverRestartSurvived()
    {
        Run run;
        QProcess process;
        start(process, QStringLiteral("wasapi_cues.exe"), {QStringLiteral("40"), QStringLiteral("300")});
        QVERIFY2(waitForPresses(process, run, 5), qPrintable(run.output));
        QVERIFY2(server_->Restart(), qPrintable(server_->Error()));
        const SteadyTime back = steady_clock::now();
        SinkRecorder recorder(PrivateSoundServer::Monitor());
        QVERIFY(recorder.WaitUntilLive());
        finish(process, run);
        QVERIFY2(run.presses.size() == 40, qPrintable(run.output));
        recordedPast(recorder, run.presses.back());
        recorder.Stop();
        const auto latencies = clickLatencies(recorder, run.presses);
        std::optional<double> firstHeard;
        for (std::size_t i = 0; i < run.presses.size(); ++i) {
            if (latencies[i] && run.presses[i] > back && !firstHeard)
                firstHeard = duration<double, std::milli>(run.presses[i] - back).count();
            if (run.presses[i] > back + 3s)
                QVERIFY2(latencies[i], qPrintable(QStringLiteral("a click %1 ms after the restart was not heard\n")
                                                      .arg(duration_cast<milliseconds>(run.presses[i] - back).count())
                                                  + run.output));
        }
        static const QRegularExpression opens(QStringLiteral("opens (\\d+)"));
        qInfo().noquote() << "the device opened" << opens.match(run.output).captured(1)
                          << "times; after the restart, the first click heard was pressed"
                          << (firstHeard ? QString::number(*firstHeard, 'f', 0) + QStringLiteral(" ms") : QStringLiteral("never"))
                          << "after it";
    }

    // The players as the forms drive them: each cue found by its waveform after its press, on
    // top of the floor; the roll music's loop across three boundaries without a seam.
    void playerCuesOnTopOfFloor()
    {
        if (floorMs_ == 0)
            QSKIP("no floor measured");
        if (!QDir(bin_).exists(QStringLiteral("mediaplayer_cues.exe")))
            QSKIP("BINGO_WINDOWS_BIN holds no mediaplayer_cues.exe");
        SinkRecorder recorder(PrivateSoundServer::Monitor());
        QVERIFY(recorder.WaitUntilLive());
        const Run run = runWindows(QStringLiteral("mediaplayer_cues.exe"), {windowsPath(soundsFolder())});
        QVERIFY2(run.presses.size() == 6, qPrintable(run.output));
        recordedPast(recorder, run.presses.back() + 1s);
        recorder.Stop();
        std::map<QString, std::vector<float>> decoded;
        std::vector<double> heard;
        QString each;
        for (std::size_t i = 0; i < run.presses.size(); ++i) {
            auto& sound = decoded[run.files[i]];
            if (sound.empty())
                sound = bingotest::DecodeSound(QDir(soundsFolder()).filePath(run.files[i]));
            const auto at = recorder.Find(sound, run.presses[i] - 100ms, run.presses[i] + 1s);
            QVERIFY2(at, qPrintable(run.files[i] + QStringLiteral(" was not heard\n") + run.output));
            const double ms = duration<double, std::milli>(*at - run.presses[i]).count();
            heard.push_back(ms);
            each += QStringLiteral(" %1 %2;").arg(run.files[i]).arg(ms, 0, 'f', 1);
            if (run.files[i] == QLatin1String("start.mp3")) {
                const auto length = nanoseconds(std::int64_t(sound.size()) * 1'000'000'000 / bingotest::kSoundRate);
                // Each boundary on its own: where the music's last half second was heard, and
                // where its start came again; a stall of the stream elsewhere (Wine's buffer run
                // dry on a busy machine) shifts both alike.
                const std::size_t half = bingotest::kSoundRate / 2;
                const std::vector<float> tail(sound.end() - std::ptrdiff_t(half), sound.end());
                const auto tailLength = nanoseconds(std::int64_t(half) * 1'000'000'000 / bingotest::kSoundRate);
                std::vector<double> gaps;
                SteadyTime previous = *at;
                for (int boundary = 1; boundary <= 3; ++boundary) {
                    const SteadyTime due = previous + duration_cast<steady_clock::duration>(length);
                    const auto last = recorder.Find(tail, due - tailLength - 50ms, due - tailLength + 1s);
                    QVERIFY2(last, qPrintable(QStringLiteral("the music's end was not heard before boundary %1").arg(boundary)));
                    const SteadyTime ended = last.value_or(SteadyTime()) + tailLength;
                    const auto again = recorder.Find(sound, ended - 20ms, ended + 500ms);
                    QVERIFY2(again, qPrintable(QStringLiteral("the music did not come again at boundary %1").arg(boundary)));
                    const SteadyTime began = again.value_or(SteadyTime());
                    gaps.push_back(duration<double, std::milli>(began - ended).count());
                    const SteadyTime seamless = *at + boundary * duration_cast<steady_clock::duration>(length);
                    qInfo().noquote() << QStringLiteral("loop boundary %1: %2 ms between the last sample and the first; %3 ms "
                                                        "later than the first play's start and %1 lengths")
                                             .arg(boundary)
                                             .arg(gaps.back(), 0, 'f', 2)
                                             .arg(duration<double, std::milli>(began - seamless).count(), 0, 'f', 1);
                    previous = began;
                }
                for (double gap : gaps)
                    QVERIFY2(std::abs(gap) < 1.0, qPrintable(QStringLiteral("the loop has a seam\n") + run.output));
            }
        }
        const double ours = median(heard);
        qInfo().noquote() << "BINGO's players, press to sound:" << figures(heard) << "\n  " << each
                          << QStringLiteral("\n  on top of the floor (median %1 ms, max %2 ms): %3 ms, ratio %4")
                                 .arg(floorMs_, 0, 'f', 1)
                                 .arg(floorMaxMs_, 0, 'f', 1)
                                 .arg(ours - floorMs_, 0, 'f', 1)
                                 .arg(ours / floorMs_, 0, 'f', 2);
        // As the audio lane: each cue heard within a bound a busy machine cannot break; the
        // figures tell the rest. Wine's buffer runs dry now and then beside a build, and a cue
        // then comes tens of ms late, the floor's clicks alike.
        const double within = duration<double, std::milli>(kHeardWithin).count();
        for (double ms : heard)
            QVERIFY2(ms <= within, qPrintable(QStringLiteral("a cue heard late:") + each));
        QVERIFY2(ours - floorMs_ <= 20, qPrintable(QStringLiteral("the median cue is more than 20 ms later than the floor's:") + each));
    }

private:
    double floorMs_ = 0;
    double floorMaxMs_ = 0;
};

QTEST_GUILESS_MAIN(TestWineHeard)
#include "tst_wineheard.moc"
