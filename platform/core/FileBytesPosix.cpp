#include "platform/core/FileBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const int kFileTooLargeError = EFBIG;

namespace {

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, with the result of close itself.
    bool close(int& error)
    {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            error = errno;
            return false;
        }
        return true;
    }

private:
    int fd_;
};

bool writeAll(int fd, const QByteArray& bytes, int& error)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The file a chain of links ends at; a chain that does not end names the path itself.
QString finalPath(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 128; depth > 0; --depth) {
        if (!info.isSymLink())
            return info.filePath();
        info.setFile(info.symLinkTarget());
    }
    return path;
}

QByteArray temporaryName(const QByteArray& target)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = target + '.';
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
    return name;
}

// A new file for the bytes. Where the file system can, it has no name until it is whole
// (O_TMPFILE), so a crash before the rename leaves nothing behind; elsewhere it is
// "<name>.XXXXXX" from the start. `named` is empty while the file has no name.
int createTemporary(const QByteArray& target, QByteArray& named, int& error)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).path());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        named.clear();
        return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error = errno;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = temporaryName(target);
        const int created = ::open(named.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created >= 0 || errno != EEXIST) {
            error = errno;
            return created;
        }
    }
    error = EEXIST;
    return -1;
}

// Gives a nameless file the name "<name>.XXXXXX".
bool nameTemporary(int fd, const QByteArray& target, QByteArray& named, int& error)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = temporaryName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, named.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    error = errno;
    named.clear();
    return false;
}

// The error of a file that is there but is not a regular file: a folder's own, and for a FIFO,
// a device or a socket the one opening a socket gives.
int notRegular(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : ENXIO;
}

} // namespace

bool ReadFileBytes(const QString& path, QByteArray& bytes, int& error, qint64 limit)
{
    // Non-blocking, so that a FIFO without a writer or a device opens at once and is turned
    // away by what it is, not waited on; no terminal becomes the controlling one.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = notRegular(st.st_mode);
        return false;
    }
    if (st.st_size > limit) {
        error = kFileTooLargeError;
        return false;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
        return false;
    }
    QByteArray data;
    data.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        // A file that grows while it is read is held to the same limit.
        if (n > limit - data.size()) {
            error = kFileTooLargeError;
            return false;
        }
        data.append(buffer, n);
    }
    bytes = data;
    return true;
}

bool ReplaceFileBytes(const QString& path, const QByteArray& bytes, int& error)
{
    const QByteArray target = QFile::encodeName(finalPath(path));
    // What is there now, not followed: a link still there is one that leads round in a circle.
    struct stat existing;
    bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists && S_ISLNK(existing.st_mode)) {
        exists = false;
    } else if (exists && !S_ISREG(existing.st_mode)) {
        // A FIFO, device, socket or folder is never replaced by a file.
        error = notRegular(existing.st_mode);
        return false;
    } else if (!exists && errno != ENOENT) {
        error = errno;
        return false;
    }

    QByteArray named;
    Descriptor fd(createTemporary(target, named, error));
    if (fd.get() < 0)
        return false;
    const auto fail = [&](int code) {
        error = code;
        if (!named.isEmpty())
            ::unlink(named.constData());
        return false;
    };
    if (exists) {
        // The owner and group stay where the user may keep them (root may; another user keeps
        // the group only if a member of it); the mode after them, as a change of owner clears
        // the set-id bits.
        if (::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0)
            (void)!::fchown(fd.get(), uid_t(-1), existing.st_gid);
        if (::fchmod(fd.get(), existing.st_mode & 07777) != 0)
            return fail(errno);
    }
    if (!writeAll(fd.get(), bytes, error))
        return fail(error);
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    if (named.isEmpty() && !nameTemporary(fd.get(), target, named, error))
        return fail(error);
    if (!fd.close(error))
        return fail(error);
    if (::rename(named.constData(), target.constData()) != 0)
        return fail(errno);
    return true;
}

} // namespace platform
