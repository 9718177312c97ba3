#pragma once
// Pictures of labels for pixel tests: grabbing, reference drawing and ink search.

#include "platform/widgets/Color.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QWidget>

namespace labeltest {

// A face of its own, not the machine's default one.
inline QFont labelFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    return font;
}

inline QFontMetrics labelMetrics(const QWidget& widget)
{
    return QFontMetrics(labelFont(), &widget);
}

inline QImage grabImage(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QImage filled(QSize size, platform::TColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(platform::ToQColor(color));
    return image;
}

// The smallest rectangle of the pixels inside area whose colour is not background.
inline QRect inkBounds(const QImage& image, QRgb background, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Gives a widget a plain background in the colour, to show what lies beneath a label.
inline void paintBackdrop(QWidget& widget, platform::TColor color)
{
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, platform::ToQColor(color));
    widget.setPalette(palette);
}

inline QRgb rgb(platform::TColor color)
{
    return platform::ToQColor(color).rgb();
}

} // namespace labeltest
