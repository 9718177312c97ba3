#pragma once
// The watch on the sound server: its sockets (`$PULSE_SERVER`'s, `$XDG_RUNTIME_DIR/pulse`, the
// PipeWire socket's, the system's), whether they changed since they were last remembered (a
// restarted server makes its socket anew, a server started after the program makes one), and
// the sink to play into. UI thread.

#include <QByteArray>
#include <functional>
#include <memory>

class QFileSystemWatcher;

namespace sound {

class ServerWatch {
public:
    // `changed` is called when the sockets are seen to differ from those remembered.
    explicit ServerWatch(std::function<void()> changed);
    ~ServerWatch();

    // Remembers the sockets as they are now, and watches their folders.
    void Remember();
    // Whether the sockets differ from those remembered (the watch may not have told yet).
    bool Changed() const;
    // The sink to play into now: the engine's choice, or, where the engine found none and a
    // server has come since, the one found now. Empty: the silent sink.
    QByteArray ChooseSink();

private:
    void watch();

    std::function<void()> changed_;
    QByteArray mark_;
    QByteArray found_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

} // namespace sound
