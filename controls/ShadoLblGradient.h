#pragma once
// Linear two-colour gradients: into a whole 24-bit image, or over a rectangle of a painter by
// way of a small image that the painter stretches. The channel arithmetic runs once per line.

#include "platform/widgets/Color.h"

#include <QRect>
#include <cstdint>

class QImage;
class QPainter;

namespace controls {

struct TRGBBytes {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
};

// The colour's red, green and blue bytes, a system colour resolved first.
TRGBBytes SplitRGB(platform::TColor color);

// The channel value of line index out of count lines between start and start + difference:
// t = index / (count - 1) in extended precision rounded to a double, then start + difference * t
// in extended precision, truncated toward zero. A single line takes the start value.
int GradientStep(int start, int difference, int index, int count);

// Fills the whole image, fromColor in the top row (vertical) or leftmost column and toColor in
// the bottom row or rightmost column. The image should be 24 bits per pixel (Format_RGB888);
// any other format is converted to that first. An empty image is left untouched.
void GradateBitmap(QImage& bitmap, platform::TColor fromColor, platform::TColor toColor,
                   bool vertical);

// Paints the gradient over rect of canvas, fromColor at its top (or left) edge. Leaves the
// painter in CompositionMode_Source, the copy mode used for the stretch.
void GradateRect(QPainter& canvas, const QRect& rect, platform::TColor fromColor,
                 platform::TColor toColor, bool vertical);

} // namespace controls
