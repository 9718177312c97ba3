#pragma once
// The process's outputs: the spare, the probe, the generation and the reset.

#include "sound/Output.h"

#include <QObject>
#include <chrono>
#include <vector>

class QFileSystemWatcher;

namespace sound {

// The process's outputs: the sink they play into, the spare, and what tells that the sound
// server has changed. UI thread only.
struct Outputs {
    std::vector<Pipeline*> pipelines;   // every built pipeline, each with an output
    std::unique_ptr<Output> spare;
    bool chosen = false;
    QByteArray sink;           // the factory in use; empty: the silent sink
    unsigned generation = 0;
    QByteArray mark;           // the server's sockets as they were at the last reset
    QObject context;           // where the streaming threads' reports are queued to
    QFileSystemWatcher* watcher = nullptr;
    bool resetDue = false;
    std::unique_ptr<Output> probe;   // while silent for a stream not made: waits for its stream
    bool probing = false;
    int retries = 0;
    std::chrono::steady_clock::time_point lastReset{};
};

Outputs& outputs();
QByteArray currentSink();
std::unique_ptr<Output> takeOutput(Pipeline* feeder);
void giveBack(std::unique_ptr<Output> output);
void scheduleReset(int afterMs);
void outputFailed(unsigned generation);

} // namespace sound
