#pragma once
// The system's text for an error number, in the user's language: the C library's message for an
// errno value on Linux, the system's message for a Windows error code on Windows.

#include <QString>

namespace platform {

// Linux: the message for errnum as the locale named by the environment (LC_ALL, LC_MESSAGES,
// LANG) words it; the C locale's English where that locale is not installed.
// Windows: FormatMessageW's text in the system's language, without its closing line break.
QString SystemErrorText(int errnum);

} // namespace platform
