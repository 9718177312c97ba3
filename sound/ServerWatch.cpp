#include "sound/ServerWatch.h"

#include "sound/AudioOutputSigns.h"
#include "sound/Engine.h"
#include "sound/Outputs.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <sys/stat.h>

namespace sound {

// The places where a sound server's socket lies for this process.
QStringList socketPaths()
{
    QStringList paths;
    for (const QString& entry : qEnvironmentVariable("PULSE_SERVER").split(u' ', Qt::SkipEmptyParts)) {
        QString path = entry;
        if (path.startsWith(QStringLiteral("unix:")))
            path = path.mid(5);
        if (path.startsWith(u'/'))
            paths << path;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        paths << runtime + QStringLiteral("/pulse/native");
    const QString pipewire = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR", runtime);
    if (!pipewire.isEmpty())
        paths << pipewire + u'/' + qEnvironmentVariable("PIPEWIRE_REMOTE", QStringLiteral("pipewire-0"));
    paths << QStringLiteral("/run/pulse/native");
    return paths;
}

// Which of those sockets exist, and which file each is: a restarted server makes its socket anew.
QByteArray socketMark()
{
    QByteArray mark;
    for (const QString& path : socketPaths()) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            mark += QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
                    + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
        mark += ';';
    }
    return mark;
}

// The folders of the sockets, or the nearest that exists, watched for sockets made or removed.
void watchSockets()
{
    Outputs& all = outputs();
    if (!all.watcher) {
        all.watcher = new QFileSystemWatcher(&all.context);
        QObject::connect(all.watcher, &QFileSystemWatcher::directoryChanged, &all.context, [] {
            watchSockets();
            if (socketMark() != outputs().mark)
                scheduleReset(0);
        });
    }
    QStringList folders;
    for (const QString& path : socketPaths()) {
        QString folder = QFileInfo(path).path();
        while (!QFileInfo(folder).isDir() && folder.count(u'/') > 1)
            folder = QFileInfo(folder).path();
        if (QFileInfo(folder).isDir() && folder != QStringLiteral("/") && !folders.contains(folder))
            folders << folder;
    }
    const QStringList watched = all.watcher->directories();
    for (const QString& folder : watched)
        if (!folders.contains(folder))
            all.watcher->removePath(folder);
    for (const QString& folder : folders)
        if (!watched.contains(folder))
            all.watcher->addPath(folder);
}

// The sink to play into now: the engine's choice, or, where the engine found none and a server
// has come since, the one found now. Empty: the silent sink.
QByteArray chooseSink()
{
    const Engine& engine = WaitEngine();
    if (!engine.sink.isEmpty())
        return engine.sink;
    static QByteArray found;
    if (found.isEmpty() && HasAudioOutputSigns(SystemAudioPlaces()))
        found = FindAudioOutput();
    return found;
}

} // namespace sound
