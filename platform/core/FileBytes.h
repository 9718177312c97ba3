#pragma once
// A whole file read or replaced through the system calls themselves, so that a failure comes
// with the system's error number (the operator reads its reason in the error text).

#include <QByteArray>
#include <QString>

namespace platform {

// Reads the whole file. On failure returns false with the error number in `error`.
bool ReadFileBytes(const QString& path, QByteArray& bytes, int& error);

// Replaces the file atomically: the bytes go to a new file beside it, which is flushed to the
// disk, named "<name>.XXXXXX" and renamed over it, so a failure or a crash at any moment leaves
// the old file whole (and a crash at most that named file beside it). A link is followed to the file it names (a link that leads round in a
// circle is itself replaced); an existing file keeps its permissions. On failure returns
// false with the error number in `error`, and no new file is left behind.
bool ReplaceFileBytes(const QString& path, const QByteArray& bytes, int& error);

} // namespace platform
