/*
 * Runs a private PulseAudio or PipeWire server and steers it through the pactl command. The
 * constructor prepares the folders, the environment and, for PipeWire, a session bus; Start then
 * launches the processes in order of dependence and waits for each stage to be usable before the
 * next. Stop ends the servers but leaves the folder, the environment and the bus, which is why
 * Start can follow it at the same socket. Failures travel as false, with the reason kept in
 * error_.
 */
#include "tests/support/PrivateSoundServer.h"

#include "tests/support/TiedProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace bingotest {

namespace {

bool installed(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Polls `done` every 20 ms until it holds or the time is up.
template <typename F>
bool waitFor(F done, int ms = 30000)
{
    // The condition is tested before the clock, so one that already holds costs no sleep. The
    // limit is checked only between calls, so a slow condition can run past it.
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

std::optional<SoundServerKind> PrivateSoundServer::MachineKind()
{
    // PulseAudio wins where both kinds are installed. PipeWire counts only with its session
    // manager and its PulseAudio front end, since Start needs all three.
    if (installed(QStringLiteral("pulseaudio")))
        return SoundServerKind::PulseAudio;
    if (installed(QStringLiteral("pipewire")) && installed(QStringLiteral("wireplumber"))
        && installed(QStringLiteral("pipewire-pulse")))
        return SoundServerKind::PipeWire;
    return std::nullopt;
}

QString PrivateSoundServer::KindName(SoundServerKind kind)
{
    return kind == SoundServerKind::PulseAudio ? QStringLiteral("PulseAudio") : QStringLiteral("PipeWire");
}

PrivateSoundServer::PrivateSoundServer(SoundServerKind kind) : kind_(kind)
{
    run_ = dir_.filePath(QStringLiteral("run"));
    QDir().mkpath(run_);
    QFile::setPermissions(run_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // pipewire-pulse puts its socket in a "pulse" subfolder of the runtime folder, while
    // PulseAudio gets its path from the script below.
    socket_ = kind == SoundServerKind::PulseAudio ? run_ + QStringLiteral("/native") : run_ + QStringLiteral("/pulse/native");

    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("HOME"), dir_.path());
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), run_);
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
    // Inherited values would lead the processes started with this environment to the user's own
    // servers, bus or display.
    for (const char* name : {"PULSE_SERVER", "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_REMOTE", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                             "WAYLAND_DISPLAY"})
        env_.remove(QString::fromLatin1(name));

    if (kind == SoundServerKind::PulseAudio) {
        QFile config(dir_.filePath(QStringLiteral("server.pa")));
        if (!config.open(QIODevice::WriteOnly)) {
            fail(QStringLiteral("cannot write the server's setting"));
            return;
        }
        // No module suspends the idle sink: the monitor keeps time from the first moment.
        config.write(QStringLiteral("load-module module-null-sink sink_name=bingo rate=44100\n"
                                    "set-default-sink bingo\n"
                                    "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n")
                         .arg(socket_)
                         .toUtf8());
    } else {
        // WirePlumber and its portals want a session bus; this one is the server's alone.
        const QString bus = run_ + QStringLiteral("/bus");
        // Must come after the loop above, which removes this very variable.
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + bus);
        bus_.setProcessEnvironment(env_);
        TieToThisProcess(bus_);
        bus_.setStandardOutputFile(QProcess::nullDevice());
        bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--address=unix:path=") + bus,
                                                   QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
        // A started process may not have made its socket yet, so the file is awaited as well.
        if (!bus_.waitForStarted(10000) || !waitFor([&] { return QFileInfo::exists(bus); })) {
            fail(QStringLiteral("dbus-daemon does not start: ") + bus_.errorString());
            return;
        }
    }
    // On failure PULSE_SERVER is left alone and error_ holds the reason, so Running() is false.
    if (Start())
        qputenv("PULSE_SERVER", QStringLiteral("unix:%1").arg(socket_).toUtf8());
}

PrivateSoundServer::~PrivateSoundServer()
{
    qunsetenv("PULSE_SERVER");
    // The servers go before the bus, because WirePlumber uses it.
    Stop();
    stopProcess(bus_);
}

bool PrivateSoundServer::fail(const QString& why)
{
    // The constant false lets callers write "return fail(...)" or "step || fail(...)".
    error_ = why;
    return false;
}

bool PrivateSoundServer::startProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProcessEnvironment(env_);
    TieToThisProcess(process);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Named after the program, such as pipewire-pulse.log. Appending keeps the output from before
    // a restart.
    process.setStandardErrorFile(dir_.filePath(QFileInfo(program).fileName() + QStringLiteral(".log")), QIODevice::Append);
    process.start(program, arguments);
    return process.waitForStarted(10000) || fail(program + QStringLiteral(" does not start: ") + process.errorString());
}

void PrivateSoundServer::stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();   // SIGTERM to its own process id
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool PrivateSoundServer::Start(bool sessionManager)
{
    // Clears the reason of an earlier failure; otherwise Running() would stay false after a good
    // start.
    error_.clear();
    auto start = [&](const QString& program, const QStringList& arguments) {
        // Stored before it is started, so Stop and Exited also cover a process that failed to
        // start.
        servers_.push_back(std::make_unique<QProcess>());
        return startProcess(*servers_.back(), program, arguments);
    };
    if (kind_ == SoundServerKind::PulseAudio) {
        // As root (CI) it runs all the same, with a warning: --system would be a shared server.
        if (!start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("-F"), dir_.filePath(QStringLiteral("server.pa")),
                    QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--log-level=error")}))
            return false;
    } else {
        // WirePlumber gives up at once when PipeWire's socket is not there yet.
        if (!start(QStringLiteral("pipewire"), {}))
            return false;
        if (!waitFor([&] { return QFileInfo::exists(run_ + QStringLiteral("/pipewire-0")); }))
            return fail(QStringLiteral("PipeWire opened no socket"));
        // Without a session manager the first half is false and only pipewire-pulse is started.
        if ((sessionManager && !start(QStringLiteral("wireplumber"), {})) || !start(QStringLiteral("pipewire-pulse"), {}))
            return false;
    }
    // The socket file can exist before the server answers, so a pactl call has to succeed too. An
    // optional holding an empty text still counts as success.
    if (!waitFor([&] { return QFileInfo::exists(socket_) && pactl({QStringLiteral("info")}); }))
        return fail(KindName(kind_) + QStringLiteral(" opened no socket that answers"));
    // PulseAudio made this sink from its script; PipeWire has to be asked for it once it answers.
    if (kind_ == SoundServerKind::PipeWire
        && !pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=bingo"),
                   QStringLiteral("rate=44100")}))
        return fail(QStringLiteral("pipewire-pulse makes no null sink"));
    // A failed listing becomes an empty text, which counts as "not there yet" and is tried again.
    if (!waitFor([&] {
            return pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).value_or(QString()).contains(
                QStringLiteral("bingo"));
        }))
        return fail(QStringLiteral("the null sink does not appear"));
    // With no session manager the default would never take, and waiting for it would only run into
    // the time limit.
    return !sessionManager || madeDefault();
}

bool PrivateSoundServer::StartSessionManager()
{
    error_.clear();
    // Added at the end of the list, so Stop ends the session manager first.
    servers_.push_back(std::make_unique<QProcess>());
    return startProcess(*servers_.back(), QStringLiteral("wireplumber"), {}) && madeDefault();
}

bool PrivateSoundServer::madeDefault()
{
    // The list of exited processes is added because a dead WirePlumber is one way for the default
    // not to take.
    return SetDefaultSink(QStringLiteral("bingo")) || fail(QStringLiteral("the null sink does not become the default") + Exited());
}

QString PrivateSoundServer::Exited() const
{
    QString exited;
    for (const auto& process : servers_)
        if (process->state() == QProcess::NotRunning)
            exited += QStringLiteral("; ") + process->program() + QStringLiteral(" has exited");
    return exited;
}

bool PrivateSoundServer::Stop()
{
    // From the back, so a process ends before those it was started on top of.
    while (!servers_.empty()) {
        stopProcess(*servers_.back());
        servers_.pop_back();
    }
    // The module numbers belonged to the server that has just ended and mean nothing to the next
    // one.
    sinks_.clear();
    return true;
}

std::optional<QString> PrivateSoundServer::pactl(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = env_;
    // env_ has no PULSE_SERVER, so the socket is named here. This makes pactl work inside Start,
    // before the constructor sets the variable for this process.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket_);
    process.setProcessEnvironment(env);
    TieToThisProcess(process);
    process.start(QStringLiteral("pactl"), arguments);
    // Covers a pactl that is missing, hangs, crashes or reports an error. The result is then
    // nullopt, distinct from the empty text of a command that succeeds silently.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString PrivateSoundServer::Name()
{
    const QString info = pactl({QStringLiteral("info")}).value_or(QString());
    // Tried first because PipeWire's info also has a "Server Version" line, for the PulseAudio
    // version it stands in for. "on PipeWire 1.4.2" gives "PipeWire 1.4.2".
    const QRegularExpressionMatch pipewire = QRegularExpression(QStringLiteral("on PipeWire ([0-9.]+)")).match(info);
    if (pipewire.hasMatch())
        return QStringLiteral("PipeWire ") + pipewire.captured(1);
    const QRegularExpressionMatch version = QRegularExpression(QStringLiteral("Server Version: (\\S+)")).match(info);
    return QStringLiteral("PulseAudio ") + version.captured(1);
}

QString PrivateSoundServer::DefaultSink()
{
    return pactl({QStringLiteral("get-default-sink")}).value_or(QString());
}

bool PrivateSoundServer::AddSink(const QString& name)
{
    // load-module prints the new module's number, which RemoveSink later needs for unloading.
    const std::optional<QString> module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                                 QStringLiteral("sink_name=") + name, QStringLiteral("rate=44100")});
    if (!module)
        return false;
    // Recorded before the wait, so a sink that is slow to show up can still be removed.
    sinks_.emplace_back(name, *module);
    return waitFor([&] {
        return pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).value_or(QString()).contains(name);
    });
}

bool PrivateSoundServer::SetDefaultSink(const QString& name)
{
    // Asked again while it has not taken: WirePlumber may not know a sink that is just made.
    return waitFor([&] {
        // The default is read back after setting it, since a command that succeeds does not prove
        // that the change took.
        return DefaultSink() == name || (pactl({QStringLiteral("set-default-sink"), name}) && DefaultSink() == name);
    });
}

bool PrivateSoundServer::RemoveSink(const QString& name)
{
    // Only sinks made by AddSink are listed here; the "bingo" sink that Start makes is not, so
    // asking to remove it returns false.
    const auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& sink) { return sink.first == name; });
    if (it == sinks_.end() || !pactl({QStringLiteral("unload-module"), it->second}))
        return false;
    sinks_.erase(it);
    return waitFor([&] {
        // A failed listing falls back to the name itself and so counts as "still there", the
        // opposite of the fallback in AddSink.
        const QString sinks = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).value_or(name);
        // Compared as whole words, so a remaining "usb2" does not make "usb" look present.
        return !sinks.split(u'\n').join(u' ').split(QRegularExpression(QStringLiteral("\\s+"))).contains(name);
    });
}

} // namespace bingotest
