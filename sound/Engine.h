#pragma once
// GStreamer, started once per process on a thread of its own: the plugin registry, the plugins
// the players use and the search for an audio output take tens of milliseconds of CPU. The
// program begins it once its window is on the screen; a pipeline made before that waits for it.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace sound {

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

// Begins the start-up in the background and returns at once; later calls do nothing.
void StartEngine();
// Whether the start-up has been begun.
bool EngineStarted();
// The result of the start-up, waiting for it (and beginning it when nobody has).
const Engine& WaitEngine();
// The sink that plays to this machine's audio output, found by trying them (tens of
// milliseconds; GStreamer started); empty when there is none.
QByteArray FindAudioOutput();
// Where Ready is sent from.
EngineNotice& EngineNotices();

} // namespace sound
