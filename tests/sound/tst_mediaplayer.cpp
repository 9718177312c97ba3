// The sound player: opening checks, measured length, and real playback with no sound card.

#include "tests/support/TestEnvironment.h"

#include "platform/core/Exception.h"
#include "sound/MediaPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <array>
#include <functional>
#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using platform::MediaError;
using sound::TMediaPlayer;

namespace {

const QString kNoDevice = QStringLiteral("MCI デバイスがありません");

// MPEG 1 layer III, 128 kbit/s, 44.1 kHz, mono: 417-byte frames of 1152 samples.
const QByteArray kL3Header = QByteArray::fromHex("fffb90c4");
constexpr int kL3Size = 417;

// Frames that carry only a header: the decoder makes silence of them.
QByteArray frames(const QByteArray& header, int size, int count)
{
    QByteArray frame = header;
    frame.resize(size, '\0');
    return frame.repeated(count);
}

QByteArray id3v2Tag()
{
    QByteArray tag = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x14", 10);   // 20 bytes follow
    tag += QByteArray("TIT2\x00\x00\x00\x06\x00\x00\x00title", 15);
    tag.resize(30, '\0');
    return tag;
}

QByteArray id3v1Tag()
{
    QByteArray tag("TAG");
    tag.resize(128, ' ');
    return tag;
}

// A first frame holding an Info header that counts `count` frames, with or without a LAME tag.
QByteArray infoFrame(quint32 count, bool lameTag, int delay = 0, int padding = 0)
{
    QByteArray frame = kL3Header;
    frame.resize(4 + 17, '\0');   // mono side information
    frame += "Info";
    const quint32 flags = lameTag ? 0x0F : 0x01;
    for (quint32 v : {flags, count})
        for (int shift = 24; shift >= 0; shift -= 8)
            frame += char((v >> shift) & 0xFF);
    if (lameTag) {
        frame += QByteArray(4 + 100 + 4, '\0');   // byte count, table of contents, quality
        QByteArray lame("LAME3.100");
        lame.resize(21, '\0');
        lame += char(delay >> 4);
        lame += char((delay & 0x0F) << 4 | padding >> 8);
        lame += char(padding & 0xFF);
        frame += lame;
    }
    frame.resize(kL3Size, '\0');
    return frame;
}

// A WAV file: 0.2 s of 16-bit mono silence.
QByteArray wavFile()
{
    const quint32 rate = 44100, bytes = rate / 5 * 2;
    QByteArray d;
    auto le = [&d](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            d += char((v >> (8 * i)) & 0xFF);
    };
    d += "RIFF"; le(36 + bytes, 4); d += "WAVEfmt "; le(16, 4); le(1, 2); le(1, 2);
    le(rate, 4); le(rate * 2, 4); le(2, 2); le(16, 2); d += "data"; le(bytes, 4);
    d += QByteArray(bytes, '\0');
    return d;
}

QString shippedSound(const QString& name)
{
    return QStringLiteral(BINGO_TEST_DATA "/../../assets/sounds/") + name;
}

// Runs a member and returns the text of the MediaError it threw ("" when it threw none).
QString mediaErrorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const MediaError& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

class TestMediaPlayer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

    // Quiet tones of a third of a second and of two seconds, encoded by lame (scripts/make-sounds).
    // Frames of nothing but headers will not do here: GStreamer now and then ends those at once.
    static QString shortSound() { return QStringLiteral(BINGO_TEST_DATA "/sounds/short.mp3"); }
    static QString longSound() { return QStringLiteral(BINGO_TEST_DATA "/sounds/long.mp3"); }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void openRefusesAtOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");

        QTest::newRow("missing file") << "missing.mp3" << QByteArray() << "ファイル \"%1\" が見つかりません";
        QTest::newRow("directory") << "folder.mp3" << QByteArray() << "ファイル \"%1\" を読み込めません";
#ifndef Q_OS_WIN
        // Windows has no FIFO in the file system (its device names are the platform tests').
        QTest::newRow("FIFO") << "pipe.mp3" << QByteArray() << "ファイル \"%1\" を読み込めません";
#endif
        const QString notMpeg = "ファイル \"%1\" は MPEG オーディオではありません";
        QTest::newRow("empty file") << "empty.mp3" << QByteArray("") << notMpeg;
        QTest::newRow("text") << "garbage.mp3" << QByteArray("This is no sound at all.\r\n").repeated(40)
                              << notMpeg;
        QTest::newRow("WAV renamed") << "wave.mp3" << wavFile() << notMpeg;
        QTest::newRow("tag without audio") << "tagonly.mp3" << id3v2Tag() + id3v1Tag() << notMpeg;
        QTest::newRow("one frame then other bytes")
            << "lone.mp3" << frames(kL3Header, kL3Size, 1) + QByteArray("junk").repeated(50) << notMpeg;
        QTest::newRow("truncated frame") << "cut.mp3" << frames(kL3Header, kL3Size, 1).left(200) << notMpeg;
        // libmpg123 needs the frame after the first to trust it, so a lone frame is refused even
        // at the end of the file.
        QTest::newRow("single frame") << "single.mp3" << frames(kL3Header, kL3Size, 1) << notMpeg;
    }

    void openRefusesAtOnce()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QString path = dir_.filePath(name);
        if (name == "folder.mp3")
            QVERIFY(QDir(dir_.path()).mkpath(name));
#ifndef Q_OS_WIN
        else if (name == "pipe.mp3")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        else if (!content.isNull())
            write(name, content);

        TMediaPlayer player;
        player.SetFileName(path);
        QCOMPARE(mediaErrorOf([&] { player.Open(); }), error.arg(path));
        // A failed Open leaves the player unopened.
        QCOMPARE(mediaErrorOf([&] { player.Play(); }), kNoDevice);
    }

    void openWithoutFileName()
    {
        TMediaPlayer player;
        QCOMPARE(mediaErrorOf([&] { player.Open(); }), QStringLiteral("ファイル名が指定されていません"));
    }

    void unopenedPlayerRefuses_data()
    {
        QTest::addColumn<int>("operation");
        for (auto [name, op] : {std::pair{"Play", 0}, {"Stop", 1}, {"Previous", 2}, {"Position", 3}, {"Length", 4}})
            QTest::newRow(name) << op;
    }

    void unopenedPlayerRefuses()
    {
        QFETCH(int, operation);
        const std::array<std::function<void(TMediaPlayer&)>, 5> ops{
            [](TMediaPlayer& p) { p.Play(); }, [](TMediaPlayer& p) { p.Stop(); },
            [](TMediaPlayer& p) { p.Previous(); }, [](TMediaPlayer& p) { p.Position(); },
            [](TMediaPlayer& p) { p.Length(); }};
        const auto op = ops[std::size_t(operation)];

        TMediaPlayer player;
        QCOMPARE(mediaErrorOf([&] { op(player); }), kNoDevice);
        player.Close();   // no effect when nothing is open
        QCOMPARE(mediaErrorOf([&] { op(player); }), kNoDevice);

        player.SetFileName(shortSound());
        player.Open();
        QCOMPARE(mediaErrorOf([&] { op(player); }), QString());
        player.Close();
        QCOMPARE(mediaErrorOf([&] { op(player); }), kNoDevice);
    }

    void lengthIsMeasuredFromFrames_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("length");

        const QByteArray l3 = frames(kL3Header, kL3Size, 38);
        QTest::newRow("MPEG 1 layer III") << l3 << qint64(38 * 1152 * 1000 / 44100);
        QTest::newRow("MPEG 2 layer III") << frames(QByteArray::fromHex("fff38000"), 208, 30)
                                          << qint64(30 * 576 * 1000 / 22050);
        QTest::newRow("MPEG 2.5 layer III") << frames(QByteArray::fromHex("ffe32800"), 144, 10) << qint64(720);
        QTest::newRow("MPEG 1 layer II") << frames(QByteArray::fromHex("fffda400"), 576, 25) << qint64(600);
        QTest::newRow("MPEG 1 layer I") << frames(QByteArray::fromHex("ffff4800"), 192, 50) << qint64(600);
        QTest::newRow("padded frames") << frames(QByteArray::fromHex("fffb92c4"), kL3Size + 1, 38)
                                       << qint64(38 * 1152 * 1000 / 44100);
        QTest::newRow("ID3 tags before and after") << id3v2Tag() + l3 + id3v1Tag()
                                                   << qint64(38 * 1152 * 1000 / 44100);
        // An Info header marks a gapless file: the decoder's own delay (529 samples) goes.
        QTest::newRow("Info header") << infoFrame(38, false) + l3 << qint64((38 * 1152 - 529) * 1000 / 44100);
        // What plays is measured: a header that counts frames the file does not hold is not believed.
        QTest::newRow("Info header counting too many")
            << infoFrame(100, false) + l3 << qint64(38 * 1152 * 1000 / 44100);
        QTest::newRow("LAME tag delay and padding")
            << infoFrame(38, true, 576, 1000) + l3 << qint64((38 * 1152 - 576 - 1000) * 1000 / 44100);
    }

    void lengthIsMeasuredFromFrames()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, length);
        TMediaPlayer player;
        player.SetFileName(write("measured.mp3", content));
        player.Open();
        QCOMPARE(player.Length(), length);
        QCOMPARE(player.Position(), qint64(0));
    }

    // The four shipped sounds open and are as long as their cues need.
    void shippedSoundsOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("shortest");
        QTest::addColumn<qint64>("longest");
        QTest::newRow("roll music") << "start.mp3" << qint64(2000) << qint64(4000);
        QTest::newRow("stop hit") << "pause.mp3" << qint64(300) << qint64(2500);
        QTest::newRow("fanfare") << "setok.mp3" << qint64(1000) << qint64(4000);
        QTest::newRow("chime") << "hit.mp3" << qint64(500) << qint64(3000);
    }

    void shippedSoundsOpen()
    {
        QFETCH(QString, name);
        QFETCH(qint64, shortest);
        QFETCH(qint64, longest);
        TMediaPlayer player;
        player.SetFileName(shippedSound(name));
        player.Open();
        QVERIFY2(player.Length() >= shortest && player.Length() <= longest,
                 qPrintable(QString::number(player.Length())));
    }

    void playRunsToEndAndNotifies()
    {
        TMediaPlayer player;
        QSignalSpy notified(&player, &TMediaPlayer::OnNotify);
        player.SetFileName(shortSound());
        player.Open();

        player.Play();
        QCOMPARE(notified.count(), 0);   // returns at once
        QTRY_COMPARE(notified.count(), 1);
        QVERIFY(player.Position() >= player.Length());

        // Playing on from the end ends at once.
        player.Play();
        QTRY_COMPARE(notified.count(), 2);
        QVERIFY(player.Position() >= player.Length());

        player.Previous();
        QCOMPARE(player.Position(), qint64(0));
        QCoreApplication::processEvents();
        QCOMPARE(notified.count(), 2);   // Previous sends none

        player.Play();
        QTRY_VERIFY(player.Position() > 0);
        QVERIFY(player.Position() < player.Length());
        QTRY_COMPARE(notified.count(), 3);
        QVERIFY(player.Position() >= player.Length());
    }

    // A tag before the sound, here a picture of noise whose bytes look like frame starts, is
    // taken off before the frames are parsed: the sound still plays to its end.
    void taggedSoundPlaysToEnd()
    {
        QFile sound(shortSound());
        QVERIFY(sound.open(QIODevice::ReadOnly));
        QRandomGenerator noise(7);
        QByteArray picture;
        for (int i = 0; i < 200000; ++i)
            picture += "\xff\xfb\x90\x64"[noise.bounded(4)];
        QByteArray frame = "APIC" + QByteArray(4, '\0') + QByteArray(2, '\0') + picture;
        for (int i = 0; i < 4; ++i)   // big-endian frame size, ID3 v2.3
            frame[4 + i] = char((picture.size() >> (24 - 8 * i)) & 0xFF);
        QByteArray tag("ID3\x03\x00\x00", 6);
        for (int shift = 21; shift >= 0; shift -= 7)   // synchsafe tag size
            tag += char((frame.size() >> shift) & 0x7F);
        TMediaPlayer player;
        QSignalSpy notified(&player, &TMediaPlayer::OnNotify);
        player.SetFileName(write(QStringLiteral("tagged.mp3"), tag + frame + sound.readAll()));
        player.Open();
        player.Play();
        QTRY_COMPARE(notified.count(), 1);
        QVERIFY(player.Position() >= player.Length());
    }

    // Stop and Previous during a play: the play's notification comes, short of the end.
    void interruptedPlayNotifies_data()
    {
        QTest::addColumn<bool>("byPrevious");
        QTest::newRow("Stop") << false;
        QTest::newRow("Previous") << true;
    }

    void interruptedPlayNotifies()
    {
        QFETCH(bool, byPrevious);
        TMediaPlayer player;
        QSignalSpy notified(&player, &TMediaPlayer::OnNotify);
        player.SetFileName(longSound());
        player.Open();
        player.Play();
        QTRY_VERIFY(player.Position() > 0);

        byPrevious ? player.Previous() : player.Stop();
        const qint64 stoppedAt = player.Position();
        QCOMPARE(notified.count(), 0);   // delivered later, as a message
        QTRY_COMPARE(notified.count(), 1);
        QVERIFY(player.Position() < player.Length());
        QCOMPARE(player.Position(), stoppedAt);   // it stays stopped
        if (byPrevious)
            QCOMPARE(stoppedAt, qint64(0));
        else
            QVERIFY(stoppedAt > 0);   // Stop keeps the place

        player.Stop();   // nothing playing: no notification
        QCoreApplication::processEvents();
        QCOMPARE(notified.count(), 1);

        // Play goes on from the place and really plays (no false end straight away) to the end.
        player.Play();
        QTRY_VERIFY(player.Position() > stoppedAt && player.Position() < player.Length());
        QCOMPARE(notified.count(), 1);
        QTRY_COMPARE(notified.count(), 2);
        QVERIFY(player.Position() >= player.Length());
    }

    // The place only moves on during a play, also in its first moments, before the sink can tell
    // where it is: a place reported ahead and then taken back made waits for "past the start" end
    // early.
    void positionNeverGoesBack()
    {
        TMediaPlayer player;
        player.SetFileName(longSound());
        player.Open();
        for (int play = 0; play < 10; ++play) {
            player.Previous();
            player.Play();
            qint64 last = 0;
            QElapsedTimer watch;
            watch.start();
            while (watch.elapsed() < 150) {
                const qint64 now = player.Position();
                QVERIFY2(now >= last, qPrintable(QStringLiteral("play %1: %2 ms, then %3 ms").arg(play).arg(last).arg(now)));
                last = now;
                QCoreApplication::processEvents();
            }
            player.Stop();
        }
    }

    void closeInterruptsPlay()
    {
        TMediaPlayer player;
        QSignalSpy notified(&player, &TMediaPlayer::OnNotify);
        player.SetFileName(longSound());
        player.Open();
        player.Play();
        QTRY_VERIFY(player.Position() > 0);
        player.Close();
        QTRY_COMPARE(notified.count(), 1);
        player.Open();   // opens again, at the start
        QCOMPARE(player.Position(), qint64(0));
    }

    // Hundreds of opens, plays, rewinds and closes in a row on three players, cut off at every
    // stage of loading: nothing hangs, and each play is notified exactly once. Qt's own player
    // deadlocked now and then when a rewind met the pipeline linking its decoder.
    void quickCyclesNeverHang()
    {
        std::array<TMediaPlayer, 3> players;
        std::array<std::unique_ptr<QSignalSpy>, 3> notified;
        for (std::size_t p = 0; p < players.size(); ++p) {
            players[p].SetFileName(p == 0 ? longSound() : shortSound());
            notified[p] = std::make_unique<QSignalSpy>(&players[p], &TMediaPlayer::OnNotify);
        }
        std::array<int, 3> plays{};
        for (int i = 0; i < 300; ++i) {
            const std::size_t p = std::size_t(i) % players.size();
            TMediaPlayer& player = players[p];
            player.Open();
            player.Previous();
            player.Play();
            ++plays[p];
            // Let the streaming threads get to different stages before the next call.
            QThread::msleep(ulong(i % 7));
            if (i % 4 == 0)
                QCoreApplication::processEvents();
            if (i % 2 == 0) {
                player.Previous();
                player.Play();
                ++plays[p];
                QThread::msleep(ulong(i % 5));
            }
            if (i % 3 != 0)
                player.Close();   // else the next Open closes it
        }
        for (std::size_t p = 0; p < players.size(); ++p) {
            players[p].Close();
            QTRY_COMPARE(notified[p]->count(), plays[p]);
        }

        // They still play to the end afterwards.
        TMediaPlayer& player = players[1];
        player.Open();
        player.Play();
        QTRY_COMPARE(notified[1]->count(), plays[1] + 1);
        QCOMPARE(player.Position(), player.Length());
    }

    // The roll music's loop: on each notification at the end, back to the start and play.
    // Uses a real encoded sound, whose last frame holds the encoder's padding.
    void rollMusicLoops()
    {
        TMediaPlayer player;
        int loops = 0;
        connect(&player, &TMediaPlayer::OnNotify, this, [&] {
            if (player.Position() >= player.Length()) {
                ++loops;
                player.Previous();
                player.Play();
            }
        });
        QSignalSpy notified(&player, &TMediaPlayer::OnNotify);
        player.SetFileName(shippedSound("hit.mp3"));
        player.Open();
        player.Previous();
        player.Play();
        QTRY_VERIFY_WITH_TIMEOUT(loops >= 2, 20000);

        player.Stop();
        const int count = notified.count(), loopsAtStop = loops;
        QTRY_COMPARE(notified.count(), count + 1);
        QCOMPARE(loops, loopsAtStop);   // the stopped play does not loop
        QVERIFY(player.Position() < player.Length());
    }
};

BINGO_TEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
