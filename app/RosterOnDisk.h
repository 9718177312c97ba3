#pragma once
// The roster file as it is on disk now, so that the editor can tell whether anyone changed it
// since it was read (another running copy of the program, another editor).

#include <QByteArray>

#include <optional>

namespace app {

// The roster file's bytes now; nothing when no file can be read there. PathError while the
// data folder is unsettled.
std::optional<QByteArray> RosterOnDisk();

} // namespace app
