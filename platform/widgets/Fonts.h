#pragma once
// The faces the windows ask for, and fonts by character height in design pixels.

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

inline const QString kFontTahoma = QStringLiteral("Tahoma");
inline const QString kFontGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kFontBigNumber = QStringLiteral("HGS創英角ｺﾞｼｯｸUB");

// The face that draws a design face here: the design face itself where it is installed,
// otherwise the Japanese face that stands in for it. The stand-in is named outright because a
// family Qt does not know makes it ask fontconfig to sort every installed font for a substitute,
// for each face, size and script; that search was most of the time the main window took to build.
// On Windows the design face is found by its Japanese or its English name.
QString InstalledFace(const QString& designFace);

// The faces a font of the design face asks for, first InstalledFace: on Windows a Latin design
// face (Tahoma) is followed by a Japanese one, as Qt's own fallback for Japanese text may pick
// a Chinese face's shapes (Wine's Tahoma with Noto Sans CJK beside it gave the Hong Kong ones).
QStringList FaceFamilies(const QString& designFace);

// A font of the face with the given character height in pixels.
QFont PixelFont(const QString& designFace, int pixels);

// The font narrowed (QFont::setStretch, the height kept) so that the one-line text is at most
// `width` pixels wide; the font as it is where the text fits. The stand-in face sets Japanese
// wider than the design faces did, and a caption must keep to the place the design gives it.
QFont NarrowedToFit(QFont font, const QString& text, int width);

} // namespace platform
