#include "controls/ShadoLblGradient.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace controls {

namespace {

bool isDirectColour(QImage::Format format)
{
    return format == QImage::Format_RGB888 || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32;
}

QRgb lineColour(const TRGBBytes& from, const TRGBBytes& to, int index, int count)
{
    return qRgb(GradientStep(from.R, to.R - from.R, index, count),
                GradientStep(from.G, to.G - from.G, index, count),
                GradientStep(from.B, to.B - from.B, index, count));
}

// Repeats the first column over the whole width, the way a nearest-pixel stretch does. Each row
// is filled by copying its filled part onto the rest, doubling it, a few copies per row.
void widenFirstColumn(QImage& bitmap)
{
    const qsizetype pixelBytes = bitmap.depth() / 8;
    const qsizetype rowBytes = qsizetype(bitmap.width()) * pixelBytes;
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* row = bitmap.scanLine(y);
        for (qsizetype filled = pixelBytes; filled < rowBytes;) {
            const qsizetype copied = std::min(filled, rowBytes - filled);
            std::memcpy(row + filled, row, size_t(copied));
            filled += copied;
        }
    }
}

void copyFirstRowDown(QImage& bitmap)
{
    const qsizetype rowBytes = qsizetype(bitmap.width()) * bitmap.depth() / 8;
    const uchar* first = bitmap.constScanLine(0);
    for (int y = 1; y < bitmap.height(); ++y)
        std::memcpy(bitmap.scanLine(y), first, size_t(rowBytes));
}

} // namespace

TRGBBytes SplitRGB(platform::TColor color)
{
    const platform::TColor rgb = platform::ColorToRGB(color);
    return {std::uint8_t(rgb & 0xFF), std::uint8_t((rgb >> 8) & 0xFF),
            std::uint8_t((rgb >> 16) & 0xFF)};
}

int GradientStep(int start, int difference, int index, int count)
{
    // Extended precision is part of the result: 0 to 255 over four lines gives 84 and 169,
    // where double arithmetic would give 85 and 170.
    const double t = count > 1 ? double(static_cast<long double>(index) / (count - 1)) : 0.0;
    const long double value
        = static_cast<long double>(start) + static_cast<long double>(difference) * t;
    return int(value);
}

void GradateBitmap(QImage& bitmap, platform::TColor fromColor, platform::TColor toColor,
                   bool vertical)
{
    const TRGBBytes from = SplitRGB(fromColor);
    const TRGBBytes to = SplitRGB(toColor);
    const int height = bitmap.height();
    const int width = bitmap.width();
    if (height <= 0 || width <= 0)
        return;
    if (!isDirectColour(bitmap.format()))
        bitmap.convertTo(QImage::Format_RGB888);

    if (vertical) {
        for (int y = 0; y < height; ++y)
            bitmap.setPixel(0, y, lineColour(from, to, y, height));
        if (width > 1)
            widenFirstColumn(bitmap);
    } else {
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, 0, lineColour(from, to, x, width));
        if (height > 1)
            copyFirstRowDown(bitmap);
    }
}

void GradateRect(QPainter& canvas, const QRect& rect, platform::TColor fromColor,
                 platform::TColor toColor, bool vertical)
{
    // A small image that is as long as the rectangle in the gradient's direction, so the
    // stretch only repeats lines.
    const int width = vertical ? 1 : rect.width();
    const int height = vertical ? rect.height() : rect.height() / 20 + 1;
    QImage bitmap(qMax(width, 0), qMax(height, 0), QImage::Format_RGB888);
    GradateBitmap(bitmap, fromColor, toColor, vertical);

    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    if (bitmap.isNull() || rect.isEmpty())
        return;
    // Nearest-pixel stretch, no smoothing.
    const bool smooth = canvas.testRenderHint(QPainter::SmoothPixmapTransform);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(rect, bitmap, bitmap.rect());
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace controls
