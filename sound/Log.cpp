#include "sound/Log.h"

namespace sound {

// Only warnings and worse are on by default, and the sound writes none of those.
Q_LOGGING_CATEGORY(lcSound, "bingo.sound", QtWarningMsg)

} // namespace sound
