#include "tests/support/RosterGuard.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace {

char gRoot[PATH_MAX] = "";

bool isRosterName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return std::strncmp(name, "BINGO.txt", 9) == 0 && (name[9] == '\0' || name[9] == '.');
}

// `path` made absolute against the folder `dirfd` stands for.
bool absolutePath(int dirfd, const char* path, char* out, std::size_t size)
{
    if (path[0] == '/')
        return std::snprintf(out, size, "%s", path) < int(size);
    char folder[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(folder, sizeof folder))
            return false;
    } else {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, folder, sizeof folder - 1);
        if (n < 0)
            return false;
        folder[n] = '\0';
    }
    return std::snprintf(out, size, "%s/%s", folder, path) < int(size);
}

void check(int dirfd, const char* path)
{
    if (!gRoot[0] || !path || !isRosterName(path))
        return;
    char full[2 * PATH_MAX];
    const std::size_t rootLength = std::strlen(gRoot);
    if (absolutePath(dirfd, path, full, sizeof full) && std::strncmp(full, gRoot, rootLength) == 0
        && full[rootLength] == '/' && !std::strstr(full, "/../"))
        return;
    std::fprintf(stderr, "A roster file outside the test's folders (%s): %s\n", gRoot, path);
    std::abort();
}

// The C library's own function of that name, past ours.
template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

namespace bingotest {

void GuardRosterFiles(const std::string& root)
{
    std::snprintf(gRoot, sizeof gRoot, "%s", root.c_str());
}

} // namespace bingotest

// In front of the C library's: the program, Qt and the test all open files through these. On
// x86-64 the 64-bit forms are the same calls, so each stands in for both names.
extern "C" {

int open(const char* path, int flags, ...)
{
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    check(AT_FDCWD, path);
    return real(path, flags, mode);
}
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int dirfd, const char* path, int flags, ...)
{
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    check(dirfd, path);
    return real(dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) __attribute__((alias("openat")));

// The form a fortified build of a library calls.
int __open_2(const char* path, int flags)
{
    static const auto real = next<int (*)(const char*, int)>("__open_2");
    check(AT_FDCWD, path);
    return real(path, flags);
}
int __open64_2(const char* path, int flags) __attribute__((alias("__open_2")));

// A save names its finished file beside the roster.
int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    check(newdirfd, newpath);
    return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

} // extern "C"
