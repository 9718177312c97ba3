// cmake --install into a fresh prefix: the layout, the desktop entry, the metainfo and the
// icons, and the program started through bin/bingo finding its sounds beside the program file.

#include "tests/release/Installed.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QRegularExpression>
#include <filesystem>

using namespace bingotest;

namespace {

void install(const QString& prefix)
{
    QString out;
    QVERIFY2(RunTool(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(BINGO_BUILD_DIR),
                                               QStringLiteral("--prefix"), prefix}, &out) == 0,
             qPrintable(out));
}

// The value of `key` in the [Desktop Entry] group.
QString desktopValue(const QString& entry, const QString& key)
{
    QFile f(entry);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir prefixDir;
    QString path(const QString& relative) const { return prefixDir.path() + u'/' + relative; }
    QString desktopEntry() const { return path(QStringLiteral("share/applications/%1.desktop").arg(kAppId)); }

private slots:
    void initTestCase()
    {
        QVERIFY(prefixDir.isValid());
        install(prefixDir.path());
    }

    void layoutWithTheProgramBesideItsSounds()
    {
        QStringList expected = InstalledFiles();
        expected.sort();
        QCOMPARE(FilesBelow(prefixDir.path()), expected);
        QVERIFY(QFileInfo(path(QStringLiteral("lib/bingo/bingo"))).isExecutable());
        // Relative, so the prefix can move (an unpacked package, a staging folder).
        QCOMPARE(std::filesystem::read_symlink(path(QStringLiteral("bin/bingo")).toStdString()).string(),
                 std::string("../lib/bingo/bingo"));
    }

    void desktopFilesValidate_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList()
                                       << QStringLiteral("share/applications/%1.desktop").arg(kAppId);
        QTest::newRow("metainfo") << QStringLiteral("appstreamcli")
                                  << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")}
                                  << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId);
    }
    void desktopFilesValidate()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QString out;
        if (RunTool(tool, args << path(file), &out) != 0) {
            // AppStream 1.0 (Debian 13 on) warns of a missing homepage, which only a public web
            // address of the program would clear; it has none. That warning alone is let pass.
            QStringList issues;
            for (const QString& line : out.split(u'\n'))
                if (line.startsWith(QStringLiteral("E:")) || line.startsWith(QStringLiteral("W:")))
                    issues << line;
            QVERIFY2(tool == QLatin1String("appstreamcli") && !issues.isEmpty()
                         && issues.filter(QStringLiteral(": url-homepage-missing")).size() == issues.size(),
                     qPrintable(out));
        }
        // desktop-file-validate passes warnings with status 0; take them as failures too.
        if (tool == QLatin1String("desktop-file-validate"))
            QVERIFY2(out.trimmed().isEmpty(), qPrintable(out));
    }

    void desktopEntryStartsTheProgramWithItsIcon()
    {
        QCOMPARE(desktopValue(desktopEntry(), QStringLiteral("Name")), QStringLiteral("BINGO"));
        QCOMPARE(desktopValue(desktopEntry(), QStringLiteral("Name[ja]")), QStringLiteral("ビンゴ"));
        QVERIFY(desktopValue(desktopEntry(), QStringLiteral("Categories")).split(u';').contains(QStringLiteral("Game")));
        const QString exec = desktopValue(desktopEntry(), QStringLiteral("Exec")).section(u' ', 0, 0);
        QVERIFY(QFileInfo(path(QStringLiteral("bin/") + exec)).isExecutable());
        QCOMPARE(desktopValue(desktopEntry(), QStringLiteral("Icon")), kAppId);
        // The class of the X11 window (the application name), which matches a window to its
        // entry under X11 and XWayland.
        QCOMPARE(desktopValue(desktopEntry(), QStringLiteral("StartupWMClass")), QStringLiteral("BINGO"));
    }

    void iconsHaveTheSizesOfTheirFolders()
    {
        const QRegularExpression sized(QStringLiteral("/(\\d+)x\\1/apps/.*\\.png$"));
        int icons = 0;
        for (const QString& file : InstalledFiles()) {
            const auto m = sized.match(file);
            if (!m.hasMatch())
                continue;
            const int size = m.captured(1).toInt();
            const QImage icon(path(file));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY2(icon.hasAlphaChannel(), qPrintable(file));
            ++icons;
        }
        QVERIFY(icons > 0);
    }

    // A symbol of Qt's private API ties the program to one Qt release: the distribution's
    // next Qt update would break it.
    void importsNoPrivateQtSymbol()
    {
        int binaries = 0;
        QDirIterator it(path(QStringLiteral("lib/bingo")), QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly) || f.read(4) != QByteArray("\x7f" "ELF"))
                continue;
            ++binaries;
            QString symbols;
            QCOMPARE(RunTool(QStringLiteral("objdump"), {QStringLiteral("-T"), file}, &symbols), 0);
            QStringList privateImports;
            for (const QString& line : symbols.split(u'\n')) {
                if (line.contains(QStringLiteral("*UND*")) && line.contains(QStringLiteral("Qt_6_PRIVATE_API")))
                    privateImports << line.section(u' ', -1);
            }
            QVERIFY2(privateImports.isEmpty(), qPrintable(file + u'\n' + privateImports.join(u'\n')));
        }
        // The program itself at least.
        QVERIFY(binaries >= 1);
    }

    void startsThroughTheLinkAndFindsItsSounds_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("reported");
        QTest::newRow("every sound") << QString() << false;
        QTest::newRow("stop sound missing") << QStringLiteral("pause.mp3") << true;
    }
    void startsThroughTheLinkAndFindsItsSounds()
    {
        QFETCH(QString, removed);
        QFETCH(bool, reported);
        QTemporaryDir other;
        QString prefix = prefixDir.path();
        if (!removed.isEmpty()) {
            // A prefix of its own, with the one file taken away.
            prefix = other.path();
            install(prefix);
            QVERIFY(QFile::remove(prefix + QStringLiteral("/lib/bingo/") + removed));
        }
        const ProgramStart run = StartWithProbe(prefix + QStringLiteral("/bin/bingo"));
        if (!reported) {
            QVERIFY2(run.exitCode == 0 && run.output.contains(QStringLiteral("started")), qPrintable(run.output));
            QVERIFY2(!run.output.contains(QStringLiteral("box:")), qPrintable(run.output));
        } else {
            // The probe must see the error report, or a clean start would prove nothing.
            QVERIFY2(run.exitCode == 2, qPrintable(run.output));
            QVERIFY2(run.output.contains(QStringLiteral("box:")) && run.output.contains(removed), qPrintable(run.output));
        }
        // The roster is settled before the sounds are opened.
        QVERIFY(run.rosterCreated);
    }
};

BINGO_TEST_MAIN(TestInstall)
#include "tst_install.moc"
