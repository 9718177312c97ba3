/*
 * Reads the roster afresh on each call and keeps no copy; a failed read's error code is dropped.
 */
#include "app/RosterOnDisk.h"

#include "app/CommonU.h"
#include "platform/core/FileBytes.h"

namespace app {

std::optional<QByteArray> RosterOnDisk()
{
    QByteArray bytes;
    int error = 0;
    if (!platform::ReadFileBytes(RosterFilePath(), bytes, error))
        return std::nullopt;
    return bytes;
}

} // namespace app
