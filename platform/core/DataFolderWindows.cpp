#include "platform/core/DataFolder.h"

#include <QDir>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace platform {

namespace {

// The longest path Windows takes (in the "\\?\" form Qt uses for long paths), and the longest
// name of one folder or file on its file systems.
constexpr qsizetype kLongestPath = 32767;
constexpr qsizetype kLongestName = 255;

} // namespace

QString GetUserDataFolder()
{
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder);
    QString path;
    if (SUCCEEDED(result) && folder)
        path = QString::fromWCharArray(folder);
    CoTaskMemFree(folder);
    if (path.isEmpty() || QDir::isRelativePath(path))
        ThrowNoUserDataFolder();
    return QDir::toNativeSeparators(path);
}

bool PathTooLong(const QString& path)
{
    if (path.size() >= kLongestPath)
        return true;
    const QStringList names = QDir::fromNativeSeparators(path).split(u'/');
    for (const QString& name : names)
        if (name.size() > kLongestName)
            return true;
    return false;
}

bool RefusedAsTooLong(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    return GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES
           && GetLastError() == ERROR_FILENAME_EXCED_RANGE;
}

} // namespace platform
