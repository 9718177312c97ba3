/*
 * Paints a widget's background by recolouring its palette's Window role and turning on automatic
 * filling.
 */
#include "app/Background.h"

#include <QPalette>
#include <QWidget>

namespace app {

void setBackground(QWidget* widget, platform::TColor color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, platform::ToQColor(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace app
