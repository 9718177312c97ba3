#pragma once
// A sound server of the test's own, of the kind the machine has: PulseAudio, or PipeWire with
// WirePlumber and pipewire-pulse on a D-Bus session bus of its own. Headless, in a private
// runtime folder, with one null sink "bingo" made the default; every process is stopped by its
// process id. PULSE_SERVER names its socket for this process while it exists, so the program
// under test (through pulsesink) and the recorder (SinkRecorder) find it; the socket stays at
// the same place when the server is stopped and started again. Each process runs in the
// foreground, tied to the test (TiedProcess): a killed test leaves none of them behind.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace bingotest {

enum class SoundServerKind { PulseAudio, PipeWire };

class PrivateSoundServer {
public:
    // The kind this machine has installed, or nothing.
    static std::optional<SoundServerKind> MachineKind();
    static QString KindName(SoundServerKind kind);

    // Starts the server and waits until it takes clients and its sink is the default; Error()
    // says why when it does not.
    explicit PrivateSoundServer(SoundServerKind kind);
    ~PrivateSoundServer();

    bool Running() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }
    // What the server calls itself, with its version: "PulseAudio 16.1", "PipeWire 1.4.2".
    QString Name();

    // Stops the server (as a crash or `systemctl --user stop` would); its sinks go with it.
    bool Stop();
    // Starts it again at the same socket, with the sink "bingo" as the default. Without its
    // session manager (PipeWire's WirePlumber), nothing links a stream and no default is set
    // until StartSessionManager.
    bool Start(bool sessionManager = true);
    bool StartSessionManager();
    bool Restart() { return Stop() && Start(); }

    // Another null sink; the default one; a sink removed (as an output unplugged).
    bool AddSink(const QString& name);
    bool SetDefaultSink(const QString& name);
    bool RemoveSink(const QString& name);
    QString DefaultSink();
    // "; NAME has exited" for each of its processes that has, for a failure's message.
    QString Exited() const;
    // Where what a sink plays is heard.
    static QString Monitor(const QString& sink = QStringLiteral("bingo")) { return sink + QStringLiteral(".monitor"); }

private:
    bool startProcess(QProcess& process, const QString& program, const QStringList& arguments);
    void stopProcess(QProcess& process);
    std::optional<QString> pactl(const QStringList& arguments);
    bool fail(const QString& why);
    bool madeDefault();

    SoundServerKind kind_;
    QTemporaryDir dir_;
    QString run_;
    QString socket_;
    QProcessEnvironment env_;
    QString error_;
    QProcess bus_;   // PipeWire's session bus, kept across restarts
    std::vector<std::unique_ptr<QProcess>> servers_;   // started in this order, stopped in reverse
    std::vector<std::pair<QString, QString>> sinks_;   // added sinks and their module numbers
};

} // namespace bingotest
