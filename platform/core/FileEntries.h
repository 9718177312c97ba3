#pragma once
// What is at a path, and the renames and removals done to names in a folder, for the files
// the program keeps beside the roster.

#include <QString>

namespace platform {

// What the path itself names (a link is not followed): nothing (or nothing that can be looked
// at), a regular file, a symbolic link, or anything else: a folder, a FIFO, a device, a socket,
// and on Windows a device name (CON, NUL…) or a reparse point that is no symbolic link.
enum class EntryKind { Nothing, File, Link, Other };
EntryKind EntryAt(const QString& path);

// Whether anything is at the path, a link followed: a file, a folder, a device, readable or not.
// A link that leads nowhere is nothing.
bool LeadsSomewhere(const QString& path);

// Renames what is at `from` (whatever it is, never opened) to `to`, never replacing anything
// there: Taken when `to` is there already.
enum class RenameResult { Done, Taken, Failed };
RenameResult RenameWithoutReplacing(const QString& from, const QString& to);

// Removes a file, or a link itself (not what it leads to). False when it could not.
bool RemoveEntry(const QString& path);

} // namespace platform
