#pragma once
// The GStreamer back end's engine, begun by StartEngine (sound/Engine.h): GStreamer, started once
// per process on a thread of its own (the plugin registry, the plugins the players use and the
// search for an audio output take tens of milliseconds of CPU), and what the process's sound
// shares: the pool of outputs and the pipelines waiting for the start.

#include "sound/Engine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace sound {

class Outputs;

struct Engine {
    bool ready = false;      // GStreamer started and every element the pipelines use is there
    QString error;           // otherwise GStreamer's reason, or empty when it gave none
    QByteArray sink;         // the factory of the audio output found; empty: a silent sink
};

// Ready is sent in the thread that began the start-up once it is over, whatever its result.
class EngineNotice : public QObject {
    Q_OBJECT

signals:
    void Ready();
};

// The result of the start-up, waiting for it (and beginning it when nobody has).
const Engine& WaitEngine();
// The sink that plays to this machine's audio output, found by trying them (tens of
// milliseconds; GStreamer started); empty when there is none.
QByteArray FindAudioOutput();
// Where Ready is sent from.
EngineNotice& EngineNotices();

// Until the start-up is over: `ready` is called then (UI thread), unless `waiter` stops waiting
// first. When the engine could not start, every waiter learns it first and then one error
// report is shown (platform::RunHandler) with GStreamer's reason.
void AwaitEngine(const void* waiter, std::function<void()> ready);
void StopAwaiting(const void* waiter);
// The outputs of the process (UI thread, the engine started).
Outputs& EngineOutputs();
// Throws MediaError with GStreamer's reason, or "原因不明のエラー" when it gave none.
[[noreturn]] void FailWith(const QString& reason);

} // namespace sound
