#pragma once
// What the release tests share: the installed layout, running tools, and starting the real
// program with the startup probe (probe/StartupProbe.cpp) in a private home.

#include "tests/support/TiedProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace bingotest {

inline const QString kAppId = QStringLiteral("jp.toramu.Bingo");

// Every file of an installation, relative to its prefix.
inline QStringList InstalledFiles()
{
    QStringList files{QStringLiteral("lib/bingo/bingo"),
                      QStringLiteral("lib/bingo/start.mp3"),
                      QStringLiteral("lib/bingo/pause.mp3"),
                      QStringLiteral("lib/bingo/setok.mp3"),
                      QStringLiteral("lib/bingo/hit.mp3"),
                      QStringLiteral("bin/bingo"),
                      QStringLiteral("share/applications/%1.desktop").arg(kAppId),
                      QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
                      QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
                      QStringLiteral("share/doc/bingo/copyright")};
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
    return files;
}

// The files below `prefix`, relative to it, sorted (links as themselves).
inline QStringList FilesBelow(const QString& prefix)
{
    QStringList found;
    QDir root(prefix);
    const auto filter = QDir::Files | QDir::System | QDir::NoDotAndDotDot;
    QDirIterator it(prefix, filter, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << root.relativeFilePath(it.next());
    found.sort();
    return found;
}

// Runs a tool to its end; its exit code, or -1 when it did not run or crashed.
inline int RunTool(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    bingotest::TieToThisProcess(p);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool done = p.waitForFinished(240000);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

struct ProgramStart {
    int exitCode = -1;
    QString output;      // what the probe printed, with the program's own messages
    bool rosterCreated = false;
};

// Starts `program` offscreen in a fresh home with the startup probe loaded, and waits until
// the probe ends it: exit code 0 and "started" for a clean start, 2 and "box: ..." when a
// message box showed.
inline ProgramStart StartWithProbe(const QString& program)
{
    QTemporaryDir home;
    const QString data = home.path() + QStringLiteral("/.local/share");
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(data);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(BINGO_PROBE_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("bingostartupprobe"));

    QProcess p;
    bingotest::TieToThisProcess(p);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(home.path());
    p.start(program, {});
    ProgramStart result;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    result.output = QString::fromUtf8(p.readAll());
    if (p.exitStatus() == QProcess::NormalExit)
        result.exitCode = p.exitCode();
    result.rosterCreated = QFile::exists(data + QStringLiteral("/BINGO/BINGO.txt"));
    return result;
}

} // namespace bingotest
