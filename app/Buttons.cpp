/*
 * Builds Tahoma push buttons owned by their parent widget; the overload with bounds calls the
 * other and then sets the geometry.
 */
#include "app/Buttons.h"

#include "platform/Fonts.h"

#include <QPushButton>

namespace app {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(platform::PixelFont(platform::kFontTahoma, pixels));
    return button;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels, QRect bounds)
{
    QPushButton* button = makeButton(parent, name, caption, pixels);
    // Bounds are relative to the parent, and a layout managing the button would override them.
    button->setGeometry(bounds);
    return button;
}

} // namespace app
