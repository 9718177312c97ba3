#pragma once
// The per-user data folder and folder creation.

#include <QString>

namespace platform {

// The per-user application data folder. Linux: $XDG_DATA_HOME (~/.local/share by default);
// PathError when XDG_DATA_HOME is relative, or it and HOME are unset, empty or relative.
// Windows: the roaming application-data folder the shell names (FOLDERID_RoamingAppData);
// PathError when the shell names none.
QString GetUserDataFolder();

// The PathError of a data folder that is not known: none could be determined, or none has been
// settled yet. Nothing is read or written at the root in its place.
[[noreturn]] void ThrowNoUserDataFolder();

// Creates the folder and every missing folder above it. An unusable path (too long, a NUL
// character) throws PathError; any other failure is left to the first write into the folder.
void ForceDirectories(const QString& path);

// Whether the system takes no path this long (in all, or one of its names), and whether it
// refused to look at the path for its length; for ForceDirectories.
bool PathTooLong(const QString& path);
bool RefusedAsTooLong(const QString& path);

} // namespace platform
