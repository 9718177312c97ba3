/*
 * Resolves colour values, asking the application palette at every call, so a changed palette shows
 * at the next conversion. ToQColor goes through ColorToRGB and so takes plain and system colours
 * alike.
 */
#include "platform/widgets/Color.h"

#include <QApplication>
#include <QPalette>

namespace platform {

namespace {

QColor systemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: return pal.color(QPalette::Active, QPalette::Base);
    case 8: return pal.color(QPalette::Active, QPalette::WindowText);
    case 15: return pal.color(QPalette::Active, QPalette::Button);
    case 16: return pal.color(QPalette::Active, QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 18: return pal.color(QPalette::Active, QPalette::ButtonText);
    case 20: return pal.color(QPalette::Active, QPalette::Light);
    default: return pal.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

TColor ColorToRGB(TColor c)
{
    if (!IsSystemColor(c))
        return c & 0xFFFFFF;
    // The low byte is the table index: clBtnFace, 0xFF00000F, gives 15, the palette's Button.
    const QColor q = systemColor(int(c & 0xFF));
    return RGBColor(q.red(), q.green(), q.blue());
}

QColor ToQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    // clSkyBlue, 0xF0CAA6, comes apart into red A6, green CA and blue F0.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

} // namespace platform
