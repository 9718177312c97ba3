/*
 * Sizes fonts in pixels, not points, so screen DPI doesn't rescale them.
 */
#include "app/Fonts.h"

namespace app {

QFont PixelFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace app
