/*
 * Looks at, renames and removes directory entries by path through system calls, without opening
 * what is there. Paths go to the kernel in the form QFile::encodeName gives.
 */
#include "platform/core/FileEntries.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

EntryKind EntryAt(const QString& path)
{
    struct stat st;
    if (::lstat(encoded(path).constData(), &st) != 0)
        return EntryKind::Nothing;
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    return S_ISLNK(st.st_mode) ? EntryKind::Link : EntryKind::Other;
}

bool LeadsSomewhere(const QString& path)
{
    struct stat st;
    // Only ENOENT counts as nothing: a path that stat cannot reach for another reason, such as
    // EACCES, is reported as there.
    return ::stat(encoded(path).constData(), &st) == 0 || errno != ENOENT;
}

RenameResult RenameWithoutReplacing(const QString& from, const QString& to)
{
    // The kernel checks and renames in one step, so nothing can appear at `to` in between.
    if (::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(), RENAME_NOREPLACE) == 0)
        return RenameResult::Done;
    if (errno == EEXIST)
        return RenameResult::Taken;
    // EINVAL and ENOSYS say that the flag or the call is not supported; another error is a real
    // failure.
    if (errno != EINVAL && errno != ENOSYS)
        return RenameResult::Failed;
    // A file system without RENAME_NOREPLACE: a link to the new name cannot replace either.
    if (::link(encoded(from).constData(), encoded(to).constData()) == 0) {
        ::unlink(encoded(from).constData());
        return RenameResult::Done;
    }
    return errno == EEXIST ? RenameResult::Taken : RenameResult::Failed;
}

bool RemoveEntry(const QString& path)
{
    return ::unlink(encoded(path).constData()) == 0;
}

} // namespace platform
