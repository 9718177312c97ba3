// The decoding by libmpg123, as every back end plays it: the whole sound, from its first sample
// to its last, in the one format of sound/PcmFormat.h, as long as it was measured.

#include "tests/support/TestEnvironment.h"

#include "sound/Decoded.h"
#include "sound/PcmFormat.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <vector>

using sound::Decoded;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Frames of a bare MPEG 2 layer III header (22.05 kHz, mono): silence, 576 samples each.
QByteArray mpeg2Frames(int count)
{
    return QByteArray::fromHex("fff38000").leftJustified(208, '\0').repeated(count);
}

// The whole decoded sound, once its decoding is over.
std::vector<qint16> decodeAll(Decoded& decoded)
{
    QObject context;
    std::optional<bool> failed;
    decoded.Begin(&context, [&](bool f) { failed = f; });
    std::vector<qint16> samples;
    std::vector<char> piece(std::size_t(1024 * sound::kFrameBytes));
    for (qint64 at = 0;;) {
        const qint64 n = decoded.Read(at, 1024, piece.data());   // waits while it is decoded
        if (n == 0)
            break;
        const auto* from = reinterpret_cast<const qint16*>(piece.data());
        samples.insert(samples.end(), from, from + n * sound::kChannels);
        at += n;
    }
    // The end is reported through the context's thread, as with a player.
    if (!QTest::qWaitFor([&] { return failed.has_value(); }, 5000) || *failed)
        qFatal("the decoding did not report its end, or reported that it gave nothing");
    return samples;
}

} // namespace

class TestDecoded : public QObject {
    Q_OBJECT

private slots:
    // The shipped sounds (mono, 44.1 kHz, with LAME's delay and padding) and a test tone (22.05
    // kHz, no LAME tag): stereo with both channels alike, exactly as many frames as measured, and
    // a shipped sound begins at its first frame: the encoder's delay and the decoder's are gone
    // (left in, the first 292 to 998 frames are silent).
    void decodesTheWholeSound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<bool>("gapless");
        const QString shipped = QStringLiteral(BINGO_TEST_DATA "/../../assets/sounds/");
        QTest::newRow("roll music") << shipped + "start.mp3" << qint64(132300) << true;
        QTest::newRow("stop hit") << shipped + "pause.mp3" << qint64(61740) << true;
        QTest::newRow("fanfare") << shipped + "setok.mp3" << qint64(73425) << true;
        QTest::newRow("chime") << shipped + "hit.mp3" << qint64(78057) << true;
        QTest::newRow("long tone") << QStringLiteral(BINGO_TEST_DATA "/sounds/long.mp3") << qint64(91008) << false;
    }

    void decodesTheWholeSound()
    {
        QFETCH(QString, path);
        QFETCH(qint64, frames);
        QFETCH(bool, gapless);
        const std::shared_ptr<Decoded> decoded = Decoded::Open(fileBytes(path));
        QVERIFY(decoded);
        QCOMPARE(sound::framesOf(decoded->LengthNs()), frames);
        const std::vector<qint16> samples = decodeAll(*decoded);
        QCOMPARE(qint64(samples.size()) / sound::kChannels, frames);
        QCOMPARE(decoded->Total(), frames);
        for (std::size_t i = 0; i < samples.size(); i += 2)
            QVERIFY2(samples[i] == samples[i + 1], qPrintable(QStringLiteral("frame %1").arg(i / 2)));
        if (!gapless)
            return;
        std::size_t firstSound = 0;
        while (firstSound < samples.size() && std::abs(samples[firstSound]) < 16)
            ++firstSound;
        QVERIFY2(firstSound / 2 < 64, qPrintable(QStringLiteral("silent for %1 frames").arg(firstSound / 2)));
    }

    // The roll music's last sample runs into its first, the loop's seam: both well above silence
    // and close to each other, so that the loop does not click.
    void theRollMusicLoopsWithoutASeam()
    {
        const std::shared_ptr<Decoded> decoded
            = Decoded::Open(fileBytes(QStringLiteral(BINGO_TEST_DATA "/../../assets/sounds/start.mp3")));
        QVERIFY(decoded);
        const std::vector<qint16> samples = decodeAll(*decoded);
        QVERIFY(samples.size() > 4);
        const int first = samples.front(), last = samples[samples.size() - 2];
        QVERIFY2(std::abs(first) > 200 && std::abs(last) > 200 && std::abs(first - last) < 400,
                 qPrintable(QStringLiteral("first %1, last %2").arg(first).arg(last)));
    }

    // Another rate is resampled to 44.1 kHz and keeps its length.
    void anotherRateIsResampled()
    {
        const std::shared_ptr<Decoded> decoded = Decoded::Open(mpeg2Frames(30));
        QVERIFY(decoded);
        QCOMPARE(decoded->LengthNs() / 1'000'000, qint64(30 * 576 * 1000 / 22050));
        const qint64 frames = qint64(decodeAll(*decoded).size()) / sound::kChannels;
        QVERIFY2(std::abs(frames - 30 * 576 * 2) <= 2, qPrintable(QString::number(frames)));
    }

    // A reader waiting for the decoding stops waiting once the sound is abandoned or stopped.
    void noReaderWaitsForAStoppedDecoding()
    {
        const std::shared_ptr<Decoded> decoded = Decoded::Open(mpeg2Frames(10));
        QVERIFY(decoded);
        decoded->Abandon();
        char piece[64];
        QCOMPARE(decoded->Read(0, 1, piece), qint64(0));   // never begun: returns at once
        decoded->Stop();
        QCOMPARE(decoded->Total(), qint64(0));
    }
};

BINGO_TEST_MAIN(TestDecoded)
#include "tst_decoded.moc"
