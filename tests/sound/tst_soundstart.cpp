// Sound start-up: GStreamer's pipelines made before the sound engine is begun wait for it, and are built by
// their first Start or once the engine is ready.

#include "tests/support/TestEnvironment.h"

#include "sound/Decoded.h"
#include "sound/gstreamer/Engine.h"
#include "sound/gstreamer/Outputs.h"
#include "sound/gstreamer/Pipeline.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <optional>

using sound::Pipeline;

namespace {

constexpr qint64 kLengthNs = 200'000'000;   // any length within the file's

// A short tone, being decoded.
std::shared_ptr<sound::Decoded> shortTone()
{
    static QObject context;
    QFile file(QStringLiteral(BINGO_TEST_DATA "/sounds/short.mp3"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the short tone");
    std::shared_ptr<sound::Decoded> decoded = sound::Decoded::Open(file.readAll());
    if (!decoded)
        qFatal("the short tone is no MPEG audio");
    decoded->Begin(&context, [](bool) {});
    return decoded;
}

// The messages of the sound's log while it lives, instead of stderr.
class SoundLog {
public:
    SoundLog() : before_(qInstallMessageHandler(&SoundLog::take)) { lines().clear(); }
    ~SoundLog() { qInstallMessageHandler(before_); }
    static QStringList& lines()
    {
        static QStringList taken;
        return taken;
    }

private:
    static void take(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && QByteArray(context.category) == "bingo.sound")
            lines() << message;
    }
    QtMessageHandler before_;
};

// A play to its end, then every output made again, as when the server's socket changes.
void playAndReset()
{
    Pipeline pipeline(shortTone(), kLengthNs);
    QSignalSpy ended(&pipeline, &Pipeline::Ended);
    QVERIFY(pipeline.Start(0));
    QVERIFY(ended.wait(5000));
    sound::EngineOutputs().Reset(sound::Outputs::Why::SocketsChanged);
}

} // namespace

class TestSoundStart : public QObject {
    Q_OBJECT

private slots:
    // A sound server is named but none answers: no audio output, so the players play on the
    // silent sink, in their real time.
    void initTestCase()
    {
        qputenv("PULSE_SERVER", QStringLiteral("unix:%1/no-server").arg(bingotest::TestHome()).toUtf8());
    }

    // Runs first: nothing in this program has begun the engine before it.
    void waitingPipelinesAreBuiltByStartOrByTheEngine()
    {
        Pipeline played(shortTone(), kLengthNs);
        Pipeline waiting(shortTone(), kLengthNs);
        QVERIFY(!sound::EngineStarted());
        waiting.Halt();
        QCOMPARE(waiting.Start(0), true);   // begins the engine and waits for it
        waiting.Halt();

        QSignalSpy ready(&sound::EngineNotices(), &sound::EngineNotice::Ready);
        QSignalSpy ended(&played, &Pipeline::Ended);
        QSignalSpy failed(&played, &Pipeline::Failed);
        QVERIFY(sound::EngineStarted());
        QVERIFY(sound::WaitEngine().ready);
        QVERIFY(sound::WaitEngine().sink.isEmpty());
        QTRY_COMPARE(ready.count(), 1);
        // Built by the engine's Ready: it plays to its end.
        QVERIFY(played.Start(0));
        QVERIFY(ended.wait(5000));
        QCOMPARE(failed.count(), 0);
    }

    void aPipelineMadeAfterTheEngineBeganIsBuiltAtOnce()
    {
        QVERIFY(sound::EngineStarted());
        Pipeline pipeline(shortTone(), kLengthNs);
        QSignalSpy ended(&pipeline, &Pipeline::Ended);
        QVERIFY(pipeline.Start(0));
        QTRY_VERIFY(pipeline.Position().value_or(0) > 0);
        QVERIFY(ended.wait(5000));
    }

    // The program writes no log; asked for, the sound's says what became of its outputs.
    void theSoundsLogIsOffUnlessAsked()
    {
        if (qEnvironmentVariableIsSet("QT_LOGGING_RULES") || qEnvironmentVariableIsSet("QT_LOGGING_CONF"))
            QSKIP("the environment sets logging rules of its own");
        QVERIFY(sound::EngineStarted());
        {
            SoundLog log;
            playAndReset();
            QCOMPARE(SoundLog::lines(), QStringList());
        }
        QLoggingCategory::setFilterRules(QStringLiteral("bingo.sound.debug=true"));
        {
            SoundLog log;
            playAndReset();
            QLoggingCategory::setFilterRules(QString());
            const QString lines = SoundLog::lines().join(u'\n');
            QVERIFY2(lines.contains(QStringLiteral("reset: the server's sockets changed; generation ")), qPrintable(lines));
            QVERIFY2(lines.contains(QStringLiteral("outputs on the silent sink")), qPrintable(lines));
            QVERIFY2(lines.contains(QStringLiteral("output made (generation ")), qPrintable(lines));
            QVERIFY2(lines.contains(QStringLiteral("output removed (generation ")), qPrintable(lines));
        }
    }
};

BINGO_TEST_MAIN(TestSoundStart)
#include "tst_soundstart.moc"
