#include "platform/core/SystemError.h"

#include <windows.h>

namespace platform {

QString SystemErrorText(int errnum)
{
    wchar_t* buffer = nullptr;
    // Language 0: the thread's, the user's, then the system's language, as Windows looks them up.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        DWORD(errnum), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text;
    if (length > 0 && buffer)
        text = QString::fromWCharArray(buffer, qsizetype(length));
    if (buffer)
        LocalFree(buffer);
    // The system's texts end with a line break (and some with blanks before it).
    while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' '))
        text.chop(1);
    if (text.isEmpty())
        text = QStringLiteral("システム エラー %1").arg(errnum);
    return text;
}

} // namespace platform
