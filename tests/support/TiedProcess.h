#pragma once
// A process a test starts ends with the test, however the test ends: a watchdog's abort, a
// time limit's kill, Ctrl-C or SIGKILL leave no server, display or helper running.

class QProcess;

namespace bingotest {

// Before `process` starts: the kernel kills it (SIGKILL) once the thread that starts it ends.
// Start it from the main thread, which lives as long as the test. Only this process is tied:
// one that forks a daemon of its own must be kept in the foreground.
void TieToThisProcess(QProcess& process);

} // namespace bingotest
