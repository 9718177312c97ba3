#include "app/Startup.h"

#include "app/Fonts.h"

#include <QCoreApplication>
#include <QFont>

namespace app {

void PrepareApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("BINGO"));
    // The faces the windows ask for by name, mapped to the installed Japanese faces.
    QFont::insertSubstitution(kFontTahoma, QStringLiteral("Noto Sans CJK JP"));
    QFont::insertSubstitution(kFontGothic, QStringLiteral("Noto Sans CJK JP"));
    QFont::insertSubstitution(kFontBigNumber, QStringLiteral("Noto Sans CJK JP Black"));
}

} // namespace app
