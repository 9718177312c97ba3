/*
 * Brings up a PulseAudio server inside a temporary folder and points this process at it through
 * PULSE_SERVER. The constructor writes the server's script, starts it in the foreground and polls
 * for its socket; a step that fails leaves its reason in the error text and returns early. The
 * destructor takes the variable back and ends the process.
 */
#include "support/PrivatePulse.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace bingotest {

PrivatePulse::PrivatePulse()
{
    const QString run = dir_.filePath(QStringLiteral("run"));
    const QString socket = run + QStringLiteral("/native");
    QDir().mkpath(run);
    // Owner-only access, as is expected of a folder that serves as XDG_RUNTIME_DIR.
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile config(dir_.filePath(QStringLiteral("server.pa")));
    if (!config.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write the server's setting");
        return;
    }
    // No module suspends the idle sink: the monitor keeps time from the first moment.
    config.write(QStringLiteral("load-module module-null-sink sink_name=bingo rate=44100\n"
                                "set-default-sink bingo\n"
                                "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n")
                     .arg(socket)
                     .toUtf8());
    // Closing flushes the script to disk before the server reads it by name.
    config.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
    env.remove(QStringLiteral("PULSE_SERVER"));
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // As root (CI) it runs all the same, with a warning: --system would be a shared server.
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("-F"), config.fileName(), QStringLiteral("--daemonize=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                   QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error")});
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("pulseaudio does not start: ") + server_.errorString();
        return;
    }
    const QDeadlineTimer deadline(10000);
    // Ends on the socket, on the server's exit or after ten seconds. The socket is looked for once
    // more below, because only its presence means success.
    while (!QFileInfo::exists(socket) && server_.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(20);
    if (!QFileInfo::exists(socket)) {
        error_ = QStringLiteral("pulseaudio opened no socket");
        return;
    }
    // Set last, so a failed start does not point this process at a socket that nobody serves.
    qputenv("PULSE_SERVER", QStringLiteral("unix:%1").arg(socket).toUtf8());
}

PrivatePulse::~PrivatePulse()
{
    qunsetenv("PULSE_SERVER");
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();   // SIGTERM to its own process id
    // SIGTERM gets five seconds to work before SIGKILL follows.
    if (!server_.waitForFinished(5000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

} // namespace bingotest
