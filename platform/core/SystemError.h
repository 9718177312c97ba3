#pragma once
// The C library's text for an error number, in the language of the user's locale.

#include <QString>

namespace platform {

// The message for errnum as the locale named by the environment (LC_ALL, LC_MESSAGES, LANG)
// words it; the C locale's English where that locale is not installed.
QString SystemErrorText(int errnum);

} // namespace platform
