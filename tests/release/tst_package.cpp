// scripts/package on the build of these tests: the package's dependencies and layout, and the
// program of the unpacked package starting and finding its sounds.

#include "tests/release/Installed.h"
#include "tests/support/TestEnvironment.h"

#include <QSet>

#include <filesystem>

using namespace bingotest;

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    QString deb;
    QString root() const { return work.path() + QStringLiteral("/root"); }

    QString controlField(const QString& name) const
    {
        QString value;
        if (RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, name}, &value) != 0)
            return QStringLiteral("<dpkg-deb failed> ") + value;
        return value.trimmed();
    }
    QString dependsField() const { return controlField(QStringLiteral("Depends")); }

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
        for (const char* name : {"libqt6widgets6", "gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good",
                                 "fonts-noto-cjk", "fonts-noto-cjk-extra"})
            QTest::newRow(name) << QString::fromLatin1(name);
        // Found by dpkg-shlibdeps from the program's links: the packages that hold those
        // libraries on this release (Debian 13 renamed some, libqt6core6t64).
        for (const char* library : {"libc.so.6", "libstdc++.so.6", "libQt6Core.so.6", "libQt6Gui.so.6",
                                    "libgstreamer-1.0.so.0", "libmpg123.so.0"}) {
            QString owner;
            RunTool(QStringLiteral("dpkg-query"), {QStringLiteral("--search"), QStringLiteral("*/") + QString::fromLatin1(library)},
                    &owner);
            QTest::newRow(library) << owner.section(u':', 0, 0).trimmed();
        }
    }
    void dependsNameTheRuntimePackages()
    {
        QFETCH(QString, package);
        QVERIFY(!package.isEmpty());
        const QString depends = dependsField();
        QStringList names;
        for (const QString& alternative : dependsAlternatives(depends))
            names << alternative.section(u' ', 0, 0).section(u':', 0, 0);
        QVERIFY2(names.contains(package), qPrintable(depends));
    }

    // Every entry is met on this release by an installed package, by name or by what one
    // provides (the build and the tests need all of them here).
    void dependsResolveHere()
    {
        QString out;
        QVERIFY(RunTool(QStringLiteral("dpkg-query"),
                        {QStringLiteral("--show"), QStringLiteral("--showformat=${db:Status-Status} ${Package},${Provides}\n")},
                        &out)
                == 0);
        QSet<QString> here;
        for (const QString& line : out.split(u'\n')) {
            if (!line.startsWith(QStringLiteral("installed ")))
                continue;
            for (const QString& name : dependsAlternatives(line.mid(10)))
                here.insert(name.section(u' ', 0, 0).section(u':', 0, 0));
        }
        const QString depends = dependsField();
        for (const QString& entry : depends.split(u',')) {
            bool met = false;
            for (const QString& alternative : entry.split(u'|'))
                met = met || here.contains(alternative.trimmed().section(u' ', 0, 0).section(u':', 0, 0));
            QVERIFY2(met, qPrintable(QStringLiteral("not met here: ") + entry.trimmed()));
        }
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

    // A Wayland session runs the program natively, not through XWayland, where apt installs
    // what a package recommends (its default).
    void recommendsTheWaylandPlatform()
    {
        const QString recommends = controlField(QStringLiteral("Recommends"));
        QVERIFY2(dependsAlternatives(recommends).contains(QStringLiteral("qt6-wayland")), qPrintable(recommends));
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
