#include "platform/core/FileBytes.h"

#include "platform/core/WindowsFiles.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace platform {

const int kFileTooLargeError = ERROR_FILE_TOO_LARGE;

namespace {

bool notFound(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Opens the path for reading when it names a regular file, directly or through symbolic links;
// anything else is refused by what it is, before a byte of it is read.
HANDLE openRegular(const QString& path, int& error)
{
    if (IsDeviceName(path)) {
        error = ERROR_NOT_SUPPORTED;
        return INVALID_HANDLE_VALUE;
    }
    WinHandle handle(OpenEntry(path, GENERIC_READ, false));
    if (!handle.valid()) {
        error = int(GetLastError());
        return INVALID_HANDLE_VALUE;
    }
    WinEntry entry = EntryOf(handle.get());
    if (entry == WinEntry::SymbolicLink) {
        handle.reset(OpenEntry(path, GENERIC_READ, true));
        if (!handle.valid()) {
            error = int(GetLastError());
            return INVALID_HANDLE_VALUE;
        }
        // Followed to its end: a reparse point still there is of another kind.
        entry = EntryOf(handle.get());
    }
    if (entry != WinEntry::File) {
        error = RefusalError(entry);
        return INVALID_HANDLE_VALUE;
    }
    return handle.release();
}

bool writeAll(HANDLE handle, const QByteArray& bytes, int& error)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 24));
        DWORD written = 0;
        if (!WriteFile(handle, p, chunk, &written, nullptr)) {
            error = int(GetLastError());
            return false;
        }
        p += written;
        left -= written;
    }
    return true;
}

// The path a symbolic link ends at, as the system names it; empty where it leads nowhere.
QString finalPath(const QString& link)
{
    WinHandle handle(OpenEntry(link, FILE_READ_ATTRIBUTES, true));
    if (!handle.valid())
        return {};
    std::vector<wchar_t> name(MAX_PATH);
    DWORD n = GetFinalPathNameByHandleW(handle.get(), name.data(), DWORD(name.size()), FILE_NAME_NORMALIZED);
    if (n >= name.size()) {
        name.resize(n + 1);
        n = GetFinalPathNameByHandleW(handle.get(), name.data(), DWORD(name.size()), FILE_NAME_NORMALIZED);
    }
    if (n == 0 || n >= name.size())
        return {};
    QString path = QString::fromWCharArray(name.data(), qsizetype(n));
    // "\\?\C:\…" and "\\?\UNC\server\…" as they are written elsewhere.
    if (path.startsWith(QStringLiteral("\\\\?\\UNC\\")))
        path = QStringLiteral("\\\\") + path.mid(8);
    else if (path.startsWith(QStringLiteral("\\\\?\\")))
        path = path.mid(4);
    return path;
}

// A new file "<name>.XXXXXX" beside the target, made for this save alone.
HANDLE createTemporary(const QString& target, QString& named, int& error)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = target + u'.';
        for (int i = 0; i < 6; ++i)
            named += QChar(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
        const HANDLE handle = CreateFileW(NativePath(named).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
        error = int(GetLastError());
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    named.clear();
    return INVALID_HANDLE_VALUE;
}

} // namespace

bool ReadFileBytes(const QString& path, QByteArray& bytes, int& error, qint64 limit)
{
    WinHandle handle(openRegular(path, error));
    if (!handle.valid())
        return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle.get(), &size)) {
        error = int(GetLastError());
        return false;
    }
    if (size.QuadPart > limit) {
        error = kFileTooLargeError;
        return false;
    }
    QByteArray data;
    data.reserve(qsizetype(size.QuadPart));
    std::vector<char> buffer(65536);
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(handle.get(), buffer.data(), DWORD(buffer.size()), &n, nullptr)) {
            error = int(GetLastError());
            return false;
        }
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (qint64(n) > limit - data.size()) {
            error = kFileTooLargeError;
            return false;
        }
        data.append(buffer.data(), qsizetype(n));
    }
    bytes = data;
    return true;
}

bool ReplaceFileBytes(const QString& path, const QByteArray& bytes, int& error)
{
    if (IsDeviceName(path)) {
        error = ERROR_NOT_SUPPORTED;
        return false;
    }
    QString target = path;
    DWORD attributes = 0;
    {
        WinHandle there(OpenEntry(path, FILE_READ_ATTRIBUTES, false));
        if (!there.valid() && !notFound(GetLastError())) {
            error = int(GetLastError());
            return false;
        }
        if (there.valid()) {
            WinEntry entry = EntryOf(there.get());
            if (entry == WinEntry::SymbolicLink) {
                // The file the link names is replaced in its own folder; a link that leads
                // nowhere is itself replaced.
                const QString followed = finalPath(path);
                if (!followed.isEmpty()) {
                    target = followed;
                    there.reset(OpenEntry(target, FILE_READ_ATTRIBUTES, false));
                    entry = there.valid() ? EntryOf(there.get()) : WinEntry::Other;
                } else {
                    entry = WinEntry::File;
                }
            }
            if (entry != WinEntry::File) {
                error = RefusalError(entry);
                return false;
            }
            attributes = GetFileAttributesW(NativePath(target).c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES)
                attributes = 0;
        }
    }

    QString named;
    WinHandle file(createTemporary(target, named, error));
    if (!file.valid())
        return false;
    const auto fail = [&](int code) {
        error = code;
        file.reset();
        DeleteFileW(NativePath(named).c_str());
        return false;
    };
    if (!writeAll(file.get(), bytes, error))
        return fail(error);
    if (!FlushFileBuffers(file.get()))
        return fail(int(GetLastError()));
    if (!file.close())
        return fail(int(GetLastError()));
    // What the old file showed in Explorer stays; a read-only file refuses the replace, as
    // Windows keeps it from being overwritten.
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept != 0)
        SetFileAttributesW(NativePath(named).c_str(), kept);
    if (!MoveFileExW(NativePath(named).c_str(), NativePath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(int(GetLastError()));
    return true;
}

} // namespace platform
