#pragma once
// What the sound does with its outputs, for whoever asks: off unless turned on, as with
// QT_LOGGING_RULES="bingo.sound.debug=true". The program itself writes no log.

#include <QLoggingCategory>

namespace sound {

Q_DECLARE_LOGGING_CATEGORY(lcSound)

} // namespace sound
