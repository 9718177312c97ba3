/*
 * Wraps the few Windows calls needed to open a path and tell what it names. OpenEntry gives a raw
 * handle, which a WinHandle can own and EntryOf can classify; RefusalError then turns the kind
 * into an error number. IsDeviceName needs no handle, as it judges by the name alone.
 */
#include "platform/core/WindowsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

void WinHandle::reset(HANDLE handle)
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = handle;
}

bool WinHandle::close()
{
    const HANDLE handle = handle_;
    // Cleared before closing, so that the destructor does not close the same handle a second time,
    // even when closing fails.
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
}

std::wstring NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool IsDeviceName(const QString& path)
{
    // Backslashes are turned first because QFileInfo splits at "/". "C:\x\nul .txt" gives the name
    // "nul .txt", then the stem "nul", and matches as "NUL".
    QString name = QFileInfo(QDir::fromNativeSeparators(path)).fileName();
    // The stem before the first dot, without the blanks Windows drops after it.
    name = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (name.endsWith(u' '))
        name.chop(1);
    name = name.toUpper();
    static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                         QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (kDevices.contains(name))
        return true;
    if (name.size() != 4 || !(name.startsWith(QStringLiteral("COM")) || name.startsWith(QStringLiteral("LPT"))))
        return false;
    // COM0-9 and LPT0-9, and the superscript digits ¹²³ Windows takes for them too.
    const QChar last = name.back();
    return (last >= u'0' && last <= u'9') || last == u'\u00B9' || last == u'\u00B2' || last == u'\u00B3';
}

HANDLE OpenEntry(const QString& path, DWORD access, bool follow)
{
    // CreateFileW opens a folder only with backup semantics; the reparse flag opens a link itself
    // instead of its target.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return CreateFileW(NativePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, flags, nullptr);
}

WinEntry EntryOf(HANDLE handle)
{
    // A console, a pipe, a serial port: only files and folders are on a disk.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return WinEntry::Other;
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info))
        return WinEntry::Other;
    // Asked before the folder attribute, because a symbolic link to a folder carries both and
    // would otherwise pass for a folder.
    if (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return info.ReparseTag == IO_REPARSE_TAG_SYMLINK ? WinEntry::SymbolicLink : WinEntry::Other;
    if (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return WinEntry::Folder;
    return WinEntry::File;
}

int RefusalError(WinEntry entry)
{
    return entry == WinEntry::Folder ? ERROR_ACCESS_DENIED : ERROR_NOT_SUPPORTED;
}

} // namespace platform
