/*
 * Creates folders and reports unusable paths, leaving the length tests to platform-specific code.
 */
#include "platform/core/DataFolder.h"

#include "platform/core/Exception.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

void ThrowNoUserDataFolder()
{
    throw PathError(QStringLiteral("ユーザーのデータフォルダが見つかりません"));
}

void ForceDirectories(const QString& path)
{
    if (path.contains(QChar(u'\0')))
        throw PathError(QStringLiteral("パスに無効な文字が含まれています"));
    if (PathTooLong(path))
        throw PathError(QStringLiteral("指定されたパスが長すぎます"));
    if (QFileInfo(path).isDir())
        return;
    // mkpath gives no reason for failing, so the system is asked again whether length was the
    // cause.
    if (!QDir().mkpath(path) && RefusedAsTooLong(path))
        throw PathError(QStringLiteral("指定されたパスが長すぎます"));
}

} // namespace platform
