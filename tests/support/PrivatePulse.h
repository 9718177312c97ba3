#pragma once
// A PulseAudio server of the test's own: one null sink, a private runtime folder, anonymous
// clients, stopped by its process id. PULSE_SERVER names it for this process once it runs.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace bingotest {

class PrivatePulse {
public:
    // Starts the server and waits until it takes clients; Error() says why when it does not.
    PrivatePulse();
    ~PrivatePulse();

    bool Running() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }
    // The null sink's monitor, where everything played is heard.
    static QString Monitor() { return QStringLiteral("bingo.monitor"); }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QString error_;
};

} // namespace bingotest
