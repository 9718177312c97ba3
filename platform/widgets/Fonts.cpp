#include "platform/widgets/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace platform {

QString InstalledFace(const QString& designFace)
{
    // Every window's text is Japanese, so the Japanese cut of Noto Sans CJK stands in.
    static const QString regular = QStringLiteral("Noto Sans CJK JP");
    static const QString black = QStringLiteral("Noto Sans CJK JP Black");
    const QString* standIn = designFace == kFontBigNumber                              ? &black
                             : designFace == kFontTahoma || designFace == kFontGothic ? &regular
                                                                                       : nullptr;
    if (!standIn)
        return designFace;
    static const QStringList installed = QFontDatabase::families();
    return installed.contains(designFace) ? designFace : *standIn;
}

QFont PixelFont(const QString& designFace, int pixels)
{
    QFont font(InstalledFace(designFace));
    font.setPixelSize(pixels);
    return font;
}

QFont NarrowedToFit(QFont font, const QString& text, int width)
{
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0)
        return font;
    // Rounded advances can end a pixel over: narrow on until the text fits.
    for (int stretch = std::max(1, width * 100 / natural); stretch >= 1; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

} // namespace platform
