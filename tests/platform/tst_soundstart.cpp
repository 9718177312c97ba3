// Sound start-up: pipelines made before the sound engine is begun wait for it, and are built by
// their first Play or once the engine is ready.

#include "support/TestEnvironment.h"

#include "platform/SoundEngine.h"
#include "platform/SoundPipeline.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <optional>

using platform::SoundPipeline;

namespace {

const QString kSound = QStringLiteral(BINGO_TEST_DATA "/sounds/short.mp3");

bool id3Tagged(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == "ID3";
}

// A pipeline reports a position only once it is built and has loaded its start.
const std::optional<qint64> kLoaded = 0;

} // namespace

class TestSoundStart : public QObject {
    Q_OBJECT

private slots:
    // Runs first: nothing in this program has begun the engine before it.
    void waitingPipelinesAreBuiltByPlayOrByTheEngine()
    {
        SoundPipeline played(kSound, id3Tagged(kSound));
        SoundPipeline waiting(kSound, id3Tagged(kSound));
        QVERIFY(!platform::SoundEngineStarted());
        waiting.Pause();
        waiting.Rewind();
        QCOMPARE(waiting.Position(), std::nullopt);

        QSignalSpy ready(&platform::SoundEngineNotices(), &platform::SoundEngineNotice::Ready);
        QSignalSpy ended(&played, &SoundPipeline::Ended);
        QSignalSpy failed(&waiting, &SoundPipeline::Failed);
        QVERIFY(played.Play());
        QVERIFY(platform::SoundEngineStarted());
        QVERIFY(ended.wait(5000));

        QTRY_COMPARE(ready.count(), 1);
        QTRY_COMPARE(waiting.Position(), kLoaded);
        QCOMPARE(failed.count(), 0);
    }

    // No Ready comes any more: a pipeline that waited for one would never load.
    void aPipelineMadeAfterTheEngineBeganIsBuiltAtOnce()
    {
        QVERIFY(platform::SoundEngineStarted());
        SoundPipeline pipeline(kSound, id3Tagged(kSound));
        QTRY_COMPARE(pipeline.Position(), kLoaded);
    }
};

BINGO_TEST_MAIN(TestSoundStart)
#include "tst_soundstart.moc"
