/*
 * Finds out what a path names from a handle opened for its attributes only, and renames or removes
 * entries by path. Device names are answered before such an open, so no device is touched by the
 * queries.
 */
#include "platform/core/FileEntries.h"

#include "platform/core/WindowsFiles.h"

namespace platform {

EntryKind EntryAt(const QString& path)
{
    if (IsDeviceName(path))
        return EntryKind::Other;
    WinHandle handle(OpenEntry(path, FILE_READ_ATTRIBUTES, false));
    if (!handle.valid())
        return EntryKind::Nothing;
    switch (EntryOf(handle.get())) {
    case WinEntry::File:
        return EntryKind::File;
    case WinEntry::SymbolicLink:
        return EntryKind::Link;
    case WinEntry::Folder:
    case WinEntry::Other:
        break;
    }
    return EntryKind::Other;
}

bool LeadsSomewhere(const QString& path)
{
    if (IsDeviceName(path))
        return true;
    WinHandle handle(OpenEntry(path, FILE_READ_ATTRIBUTES, true));
    if (handle.valid())
        return true;
    // Only the two not-found errors mean nothing is there; a refusal such as access denied still
    // proves that something is.
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

RenameResult RenameWithoutReplacing(const QString& from, const QString& to)
{
    // With no flags the call neither replaces an existing `to` nor falls back to copying when `to`
    // is on another volume.
    if (MoveFileExW(NativePath(from).c_str(), NativePath(to).c_str(), 0))
        return RenameResult::Done;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? RenameResult::Taken : RenameResult::Failed;
}

bool RemoveEntry(const QString& path)
{
    // A symbolic link to a folder is removed as a folder is, the folder it names left alone.
    const DWORD attributes = GetFileAttributesW(NativePath(path).c_str());
    // DeleteFileW refuses entries that carry the directory attribute.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RemoveDirectoryW(NativePath(path).c_str()) != 0;
    return DeleteFileW(NativePath(path).c_str()) != 0;
}

} // namespace platform
