/*
 * Tells when the sound server's sockets come, go or are made anew, and picks the sink for the
 * outputs. Remember stores a mark of the sockets as they stand and sets the folder watch; a folder
 * event then calls `changed_` if a fresh mark differs. The event leaves the stored mark alone, so
 * Changed stays true until Remember runs again or the sockets match it once more.
 */
#include "sound/gstreamer/ServerWatch.h"

#include "sound/gstreamer/AudioOutputSigns.h"
#include "sound/gstreamer/Engine.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>
#include <sys/stat.h>

namespace sound {

namespace {

// The places where a sound server's socket lies for this process.
QStringList socketPaths()
{
    QStringList paths;
    for (const QString& entry : qEnvironmentVariable("PULSE_SERVER").split(u' ', Qt::SkipEmptyParts)) {
        QString path = entry;
        // "unix:/run/x" becomes "/run/x"; an entry such as "tcp:host" fails the slash test below
        // and is dropped.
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
        // Added for a missing socket too, so each path keeps its place: with only the second of
        // three there, the mark is ";dev:ino:sec.nsec;;".
        mark += ';';
    }
    return mark;
}

} // namespace

ServerWatch::ServerWatch(std::function<void()> changed) : changed_(std::move(changed)) {}

ServerWatch::~ServerWatch() = default;

void ServerWatch::Remember()
{
    mark_ = socketMark();
    watch();
}

bool ServerWatch::Changed() const
{
    return socketMark() != mark_;
}

// The folders of the sockets, or the nearest that exists, watched for sockets made or removed.
void ServerWatch::watch()
{
    if (!watcher_) {
        watcher_ = std::make_unique<QFileSystemWatcher>();
        QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), [this] {
            // Before the comparison, so that a folder just made is watched already when its socket
            // is looked for.
            watch();
            if (Changed())
                changed_();
        });
    }
    QStringList folders;
    for (const QString& path : socketPaths()) {
        QString folder = QFileInfo(path).path();
        // With /run/user/1000/pulse missing, /run/user/1000 is watched until it appears. The climb
        // ends at a top folder such as /run.
        while (!QFileInfo(folder).isDir() && folder.count(u'/') > 1)
            folder = QFileInfo(folder).path();
        if (QFileInfo(folder).isDir() && folder != QStringLiteral("/") && !folders.contains(folder))
            folders << folder;
    }
    const QStringList watched = watcher_->directories();
    for (const QString& folder : watched)
        if (!folders.contains(folder))
            watcher_->removePath(folder);
    for (const QString& folder : folders)
        if (!watched.contains(folder))
            watcher_->addPath(folder);
}

QByteArray ServerWatch::ChooseSink()
{
    const Engine& engine = WaitEngine();
    if (!engine.sink.isEmpty())
        return engine.sink;
    // Only a sink that was found is kept; an empty result is looked for again at the next call.
    if (found_.isEmpty() && HasAudioOutputSigns(SystemAudioPlaces()))
        found_ = FindAudioOutput();
    return found_;
}

} // namespace sound
