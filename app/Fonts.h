#pragma once
// The faces the windows ask for, and fonts by character height in design pixels.

#include <QFont>
#include <QString>

namespace app {

inline const QString kFontTahoma = QStringLiteral("Tahoma");
inline const QString kFontGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kFontBigNumber = QStringLiteral("HGS創英角ｺﾞｼｯｸUB");

// A font of the face with the given character height in pixels.
QFont PixelFont(const QString& family, int pixels);

} // namespace app
