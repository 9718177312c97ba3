#pragma once
// The per-user data folder and folder creation.

#include <QString>

namespace platform {

// The per-user application data folder ($XDG_DATA_HOME, ~/.local/share by default).
// Throws PathError when none can be determined: XDG_DATA_HOME relative, or it and HOME unset,
// empty or relative.
QString GetUserDataFolder();

// The PathError of a data folder that is not known: none could be determined, or none has been
// settled yet. Nothing is read or written at the root in its place.
[[noreturn]] void ThrowNoUserDataFolder();

// Creates the folder and every missing folder above it. An unusable path (too long, a NUL
// character) throws PathError; any other failure is left to the first write into the folder.
void ForceDirectories(const QString& path);

} // namespace platform
