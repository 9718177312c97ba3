#include "platform/core/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace platform {

namespace {

bool absoluteSetting(const char* name)
{
    return qgetenv(name).startsWith('/');
}

} // namespace

QString GetUserDataFolder()
{
    // Qt takes an unset HOME for the root, so that the folder would be /.local/share; a relative
    // XDG_DATA_HOME would name a folder under whatever the working folder is.
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME") ? !absoluteSetting("HOME") : !absoluteSetting("XDG_DATA_HOME"))
        ThrowNoUserDataFolder();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        ThrowNoUserDataFolder();
    return QDir::toNativeSeparators(folder);
}

bool PathTooLong(const QString& path)
{
    return QFile::encodeName(path).size() >= PATH_MAX;
}

bool RefusedAsTooLong(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENAMETOOLONG;
}

} // namespace platform
