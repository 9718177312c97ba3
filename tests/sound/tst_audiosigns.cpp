// The signs of an audio output: which files, devices and settings count, and which do not.

#include "sound/gstreamer/AudioOutputSigns.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

using sound::AudioPlaces;
using sound::HasAudioOutputSigns;

// Each row of signs_data() describes a small file tree and a server name; signs() builds that tree
// in a fresh temporary folder, so the machine's own devices and settings are not what is laid out
// for the check.
class TestAudioSigns : public QObject {
    Q_OBJECT

private slots:
    void signs_data()
    {
        // Files are made under a scratch folder holding root/, run/ (the runtime folder) and
        // home/; each is "path" or "path=content".
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("pulseServer");
        QTest::addColumn<bool>("expected");
        const QStringList none;
        QTest::newRow("nothing") << none << QString() << false;
        QTest::newRow("server named in the environment") << none << "tcp:hall:4713" << true;
        QTest::newRow("user's PulseAudio socket") << QStringList{"run/pulse/native"} << QString() << true;
        QTest::newRow("user's PipeWire socket") << QStringList{"run/pipewire-0"} << QString() << true;
        QTest::newRow("system PulseAudio socket") << QStringList{"root/run/pulse/native"} << QString() << true;
        QTest::newRow("ALSA playback device")
            << QStringList{"root/dev/snd/controlC0", "root/dev/snd/pcmC0D3p"} << QString() << true;
        // Differs from the row above in the stream's last letter: pcmC0D3p plays, pcmC0D0c
        // captures. A control or timer node alone must not count either.
        QTest::newRow("ALSA capture and control only")
            << QStringList{"root/dev/snd/controlC0", "root/dev/snd/pcmC0D0c", "root/dev/snd/timer"}
            << QString() << false;
        QTest::newRow("OSS device") << QStringList{"root/dev/dsp"} << QString() << true;
        QTest::newRow("system ALSA setting") << QStringList{"root/etc/asound.conf"} << QString() << true;
        QTest::newRow("user's ALSA setting") << QStringList{"home/.asoundrc"} << QString() << true;
        // Both comment marks, ";" and "#", have to be honoured.
        QTest::newRow("client setting with the server commented out")
            << QStringList{"root/etc/pulse/client.conf=; default-server =\n# default-server = x\n"}
            << QString() << false;
        // The setting counts on a later line and behind leading blanks; the next row has it
        // without blanks around "=" and without a final newline.
        QTest::newRow("system client setting naming a server")
            << QStringList{"root/etc/pulse/client.conf=autospawn = no\n  default-server = tcp:hall\n"}
            << QString() << true;
        QTest::newRow("user's client setting naming a server")
            << QStringList{"home/.config/pulse/client.conf=default-server=unix:/srv/pulse"} << QString()
            << true;
        QTest::newRow("runtime folder without sockets, stray JACK files")
            << QStringList{"run/dconf/user", "root/dev/shm/jack_db-0/x"} << QString() << false;
    }
    // Sockets and devices are stood in for by plain files, so a check that insisted on the file's
    // type would fail the rows that expect true.
    void signs()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, pulseServer);
        QFETCH(bool, expected);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir base(scratch.path());
        // Made for every row, so "nothing" means folders that exist but are empty;
        // missingPlacesAreNoSign() covers absent ones.
        for (const char* folder : {"root", "run", "home"})
            QVERIFY(base.mkpath(QString::fromLatin1(folder)));
        for (const QString& entry : files) {
            // Only the first "=" separates path from content: "root/etc/asound.conf" has none and
            // is all path.
            const QString path = base.filePath(entry.section(u'=', 0, 0));
            QVERIFY(base.mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Everything after the first "=", later ones included, so "default-server = tcp:hall"
            // arrives whole. An entry without "=" gives an empty file.
            file.write(entry.section(u'=', 1).toUtf8());
        }
        // The order is server, runtime folder, home, root; all are given as strings, so a swap
        // would still compile.
        const AudioPlaces places{pulseServer.toStdString(), base.filePath("run").toStdString(),
                                 base.filePath("home").toStdString(), base.filePath("root").toStdString()};
        QCOMPARE(HasAudioOutputSigns(places), expected);
    }

    void missingPlacesAreNoSign()
    {
        QTemporaryDir scratch;
        const std::string gone = (scratch.path() + "/gone").toStdString();
        // Empty runtime and home folders, then ones named but absent: neither may count as a sign.
        QVERIFY(!HasAudioOutputSigns(AudioPlaces{"", "", "", gone}));
        QVERIFY(!HasAudioOutputSigns(AudioPlaces{"", gone, gone, gone}));
    }
};

BINGO_TEST_MAIN(TestAudioSigns)
#include "tst_audiosigns.moc"
