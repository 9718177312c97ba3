/*
 * Builds fonts sized by pixel height from a face's family list, and squeezes one horizontally
 * until a text fits.
 */
#include "platform/widgets/Fonts.h"

#include <QFontMetrics>

#include <algorithm>

namespace platform {

QFont PixelFont(const QString& designFace, int pixels)
{
    const QStringList families = FaceFamilies(designFace);
    QFont font(families.front());
    if (families.size() > 1)
        font.setFamilies(families);
    font.setPixelSize(pixels);
    return font;
}

QFont NarrowedToFit(QFont font, const QString& text, int width)
{
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    // With a negative width, the second test still keeps zero out of the division.
    if (natural <= width || natural <= 0)
        return font;
    // Rounded advances can end a pixel over: narrow on until the text fits.
    for (int stretch = std::max(1, width * 100 / natural); stretch >= 1; --stretch) {
        // 130 pixels into 100 starts at 76; if nothing fits, stretch 1 remains.
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

} // namespace platform
