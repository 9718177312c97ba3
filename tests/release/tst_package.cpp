// scripts/package on the build of these tests: the package's dependencies and layout, and the
// program of the unpacked package starting and finding its sounds.

#include "Installed.h"
#include "support/TestEnvironment.h"

#include <filesystem>

using namespace bingotest;

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    QString deb;
    QString root() const { return work.path() + QStringLiteral("/root"); }

    QString dependsField() const
    {
        QString depends;
        if (RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")}, &depends) != 0)
            return QStringLiteral("<dpkg-deb failed> ") + depends;
        return depends.trimmed();
    }

    // Each alternative of each entry ("name (op version)"), blanks trimmed.
    static QStringList dependsAlternatives(const QString& depends)
    {
        QStringList all;
        for (const QString& entry : depends.split(u','))
            for (const QString& alternative : entry.split(u'|'))
                all << alternative.trimmed();
        return all;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        QString out;
        QVERIFY2(RunTool(QStringLiteral(BINGO_SOURCE_DIR "/scripts/package"),
                         {QStringLiteral(BINGO_BUILD_DIR), work.path() + QStringLiteral("/dist")}, &out) == 0,
                 qPrintable(out));
        deb = out.trimmed().section(u'\n', -1);
        QVERIFY2(deb.endsWith(QStringLiteral(".deb")) && QFile::exists(deb), qPrintable(out));
        QVERIFY2(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root()}, &out) == 0, qPrintable(out));
    }

    void dependsNameTheRuntimePackages_data()
    {
        QTest::addColumn<QString>("package");
        // Loaded at run time, so only the package's own list can name them.
        for (const char* name : {"libqt6widgets6", "gstreamer1.0-plugins-base",
                                 "gstreamer1.0-plugins-good", "fonts-noto-cjk", "fonts-noto-cjk-extra",
                                 // found by dpkg-shlibdeps from the program's links
                                 "libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libgstreamer1.0-0"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void dependsNameTheRuntimePackages()
    {
        QFETCH(QString, package);
        const QString depends = dependsField();
        QStringList names;
        for (const QString& alternative : dependsAlternatives(depends))
            names << alternative.section(u' ', 0, 0).section(u':', 0, 0);
        QVERIFY2(names.contains(package), qPrintable(depends));
    }

    // A Qt package held to one release (qt6-base-abi (= 6.4.2)) or capped ((<< 6.5)) makes the
    // package uninstallable at the distribution's next Qt update; a lowest version is fine.
    void dependsPinNoQtRelease()
    {
        const QString depends = dependsField();
        for (const QString& alternative : dependsAlternatives(depends)) {
            const QString name = alternative.section(u' ', 0, 0);
            if (name.contains(QStringLiteral("qt"), Qt::CaseInsensitive))
                QVERIFY2(!alternative.contains(QStringLiteral("(=")) && !alternative.contains(u'<'),
                         qPrintable(depends));
        }
    }

    void layoutUnderUsr()
    {
        QStringList expected;
        for (const QString& file : InstalledFiles())
            expected << QStringLiteral("usr/") + file;
        expected.sort();
        const QStringList found = FilesBelow(root());
        // dpkg-deb may add the package's documentation; nothing else may be there.
        QStringList ours;
        for (const QString& file : found) {
            if (!file.startsWith(QStringLiteral("usr/share/doc/")) || expected.contains(file))
                ours << file;
        }
        QCOMPARE(ours, expected);
        QCOMPARE(std::filesystem::read_symlink((root() + QStringLiteral("/usr/bin/bingo")).toStdString()).string(),
                 std::string("../lib/bingo/bingo"));
    }

    // The licence travels with the package, in Debian's copyright file.
    void packageCarriesTheLicence()
    {
        QFile copyright(root() + QStringLiteral("/usr/share/doc/bingo/copyright"));
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(copyright.readAll());
        QVERIFY2(text.contains(QStringLiteral("\nLicense: MIT\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(" THE SOFTWARE IS PROVIDED \"AS IS\"")), qPrintable(text));
    }

    void unpackedProgramStartsAndFindsItsSounds()
    {
        const ProgramStart run = StartWithProbe(root() + QStringLiteral("/usr/bin/bingo"));
        QVERIFY2(run.exitCode == 0 && run.output.contains(QStringLiteral("started")), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral("box:")), qPrintable(run.output));
        QVERIFY(run.rosterCreated);
    }
};

BINGO_TEST_MAIN(TestPackage)
#include "tst_package.moc"
