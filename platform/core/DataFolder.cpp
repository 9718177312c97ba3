#include "platform/core/DataFolder.h"

#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

void ThrowNoUserDataFolder()
{
    throw PathError(QStringLiteral("ユーザーのデータフォルダが見つかりません"));
}

void ForceDirectories(const QString& path)
{
    if (path.contains(QChar(u'\0')))
        throw PathError(QStringLiteral("パスに無効な文字が含まれています"));
    const QByteArray local = QFile::encodeName(path);
    if (local.size() >= PATH_MAX)
        throw PathError(QStringLiteral("指定されたパスが長すぎます"));
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path)) {
        struct stat st;
        if (stat(local.constData(), &st) != 0 && errno == ENAMETOOLONG)
            throw PathError(QStringLiteral("指定されたパスが長すぎます"));
    }
}

} // namespace platform
