#pragma once
// What the Windows sides of the file routines share: handles, paths, and what a path names
// (looked at through a handle that reads attributes only, so nothing is read from a device).

#include <QString>

#include <windows.h>

#include <string>

namespace platform {

// Closes a handle on every way out.
class WinHandle {
public:
    explicit WinHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~WinHandle() { reset(); }
    WinHandle(const WinHandle&) = delete;
    WinHandle& operator=(const WinHandle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE);
    // Hands the handle over, no longer closed here.
    HANDLE release()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    // Closes now, with the result of closing itself.
    bool close();

private:
    HANDLE handle_;
};

// The path as the system's calls take it.
std::wstring NativePath(const QString& path);

// Whether the path's last name is a device's (CON, PRN, AUX, NUL, COM0-9, LPT0-9, with any
// extension, CONIN$, CONOUT$): Windows opens the device for it in any folder.
bool IsDeviceName(const QString& path);

// Opens what is at the path, to look at it (FILE_READ_ATTRIBUTES) or to read it (GENERIC_READ);
// a folder opens too, and a symbolic link is followed only when `follow` says so. Every share
// mode is granted, so that nobody's replace or removal waits on it.
HANDLE OpenEntry(const QString& path, DWORD access, bool follow);

// What an open entry is.
enum class WinEntry { File, Folder, SymbolicLink, Other };
WinEntry EntryOf(HANDLE handle);

// The error a refused entry gets: a folder ERROR_ACCESS_DENIED, anything else ERROR_NOT_SUPPORTED.
int RefusalError(WinEntry entry);

} // namespace platform
