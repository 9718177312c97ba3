/*
 * Builds pixel-sized fonts from design face names, swapping three known faces for Noto cuts where
 * they are not installed.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

QString InstalledFace(const QString& designFace)
{
    // Every window's text is Japanese, so the Japanese cut of Noto Sans CJK stands in.
    static const QString regular = QStringLiteral("Noto Sans CJK JP");
    static const QString black = QStringLiteral("Noto Sans CJK JP Black");
    const QString* standIn = designFace == kFontBigNumber                              ? &black
                             : designFace == kFontTahoma || designFace == kFontGothic ? &regular
                                                                                       : nullptr;
    // Other names pass through unchecked, leaving a missing one to Qt's own font matching.
    if (!standIn)
        return designFace;
    // Read once, at the first lookup of a replaceable face; fonts installed later go unnoticed.
    static const QStringList installed = QFontDatabase::families();
    return installed.contains(designFace) ? designFace : *standIn;
}

QFont PixelFont(const QString& designFace, int pixels)
{
    QFont font(InstalledFace(designFace));
    font.setPixelSize(pixels);
    return font;
}

} // namespace platform
