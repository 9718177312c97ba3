#include "platform/core/SystemError.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace platform {

namespace {

bool isUtf8(locale_t locale)
{
    const char* codeset = nl_langinfo_l(CODESET, locale);
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

// The user's locale, with UTF-8 characters where it has another character set: the message
// is translated into the character set of the locale's LC_CTYPE.
locale_t userLocale()
{
    locale_t locale = newlocale(LC_ALL_MASK, "", locale_t(nullptr));
    if (!locale)
        locale = newlocale(LC_MESSAGES_MASK, "", locale_t(nullptr));
    if (!locale)
        return newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!isUtf8(locale)) {
        if (locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale))
            locale = utf8;
    }
    return locale;
}

} // namespace

QString SystemErrorText(int errnum)
{
    // Made anew for each error: errors are rare, and the environment is what counts.
    locale_t locale = userLocale();
    if (!locale)
        return QString::fromLocal8Bit(strerror(errnum));
    const QString text = QString::fromUtf8(strerror_l(errnum, locale));
    freelocale(locale);
    return text;
}

} // namespace platform
