#pragma once
// A whole file read or replaced through the system calls themselves, so that a failure comes
// with the system's error number (errno on Linux, the error code on Windows; the operator reads
// its reason in the error text, platform/SystemError).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {

// The most a file read here may hold: above the largest roster a party could need (a roster of
// twenty megabytes, 1.6 million names, still loads), below what keeps the window busy for long.
constexpr qint64 kFileBytesLimit = 32 * 1024 * 1024;

// The error of a file above the limit (EFBIG; ERROR_FILE_TOO_LARGE on Windows).
extern const int kFileTooLargeError;

// Reads the whole file. Only a regular file (or a link to one) is read, and nothing waits on
// anything else. Linux: a FIFO, a device or a socket fails at once with ENXIO, a folder with
// EISDIR. Windows: a folder fails with ERROR_ACCESS_DENIED (as Windows itself refuses to open
// one as a file); a device name (CON, NUL, COM1…), a device, a pipe or a reparse point other
// than a symbolic link with ERROR_NOT_SUPPORTED, none of them opened as a file. A file of more
// than `limit` bytes fails with kFileTooLargeError, unread. On failure returns false with the
// error number in `error`.
bool ReadFileBytes(const QString& path, QByteArray& bytes, int& error, qint64 limit = kFileBytesLimit);

// Replaces the file atomically: the bytes go to a new file "<name>.XXXXXX" beside it, which is
// flushed to the disk and renamed over it (Linux: nameless until then where the file system
// can, then rename; Windows: MoveFileExW with write-through), so a failure or a crash at any
// moment leaves the old file whole (and a crash at most that named file beside it). A link is
// followed to the file it names, which is replaced in its own folder (a link that leads nowhere
// or round in a circle is itself replaced). An existing file keeps its mode, and its owner and
// group where the user may set them (Windows: its hidden, system and not-indexed attributes);
// being a new file, it leaves the old text to any other hard link of the old one. Anything there
// but a regular file is left alone, with the errors ReadFileBytes gives. On failure returns
// false with the error number in `error`, and no new file is left behind.
bool ReplaceFileBytes(const QString& path, const QByteArray& bytes, int& error);

} // namespace platform
