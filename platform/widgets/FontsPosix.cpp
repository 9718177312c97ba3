#include "platform/widgets/Fonts.h"

#include <QFontDatabase>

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

QStringList FaceFamilies(const QString& designFace)
{
    // Fontconfig's fallback for a Japanese face's missing characters is its own.
    return {InstalledFace(designFace)};
}

} // namespace platform
