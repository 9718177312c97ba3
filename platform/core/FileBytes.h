#pragma once
// A whole file read or replaced through the system calls themselves, so that a failure comes
// with the system's error number (the operator reads its reason in the error text).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {

// The most a file read here may hold: above the largest roster a party could need (a roster of
// twenty megabytes, 1.6 million names, still loads), below what keeps the window busy for long.
constexpr qint64 kFileBytesLimit = 32 * 1024 * 1024;

// Reads the whole file. Only a regular file (or a link to one) is read: a FIFO, a device or a
// socket fails at once with ENXIO, a folder with EISDIR, and nothing waits on them. A file of
// more than `limit` bytes fails with EFBIG, unread. On failure returns false with the error
// number in `error`.
bool ReadFileBytes(const QString& path, QByteArray& bytes, int& error, qint64 limit = kFileBytesLimit);

// Replaces the file atomically: the bytes go to a new file beside it, which is flushed to the
// disk, named "<name>.XXXXXX" and renamed over it, so a failure or a crash at any moment leaves
// the old file whole (and a crash at most that named file beside it). A link is followed to the
// file it names, which is replaced in its own folder (a link that leads round in a circle is
// itself replaced). An existing file keeps its mode, and its owner and group where the user may
// set them; being a new file, it leaves the old text to any other hard link of the old one.
// Anything there but a regular file is left alone: a folder fails with EISDIR, a FIFO, a device
// or a socket with ENXIO. On failure returns false with the error number in `error`, and no
// new file is left behind.
bool ReplaceFileBytes(const QString& path, const QByteArray& bytes, int& error);

} // namespace platform
