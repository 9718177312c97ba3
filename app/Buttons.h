#pragma once
// Push buttons as the form designs lay them out: a design name, a caption and a face size.

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace app {

// A button in the Tahoma face with the given character height in pixels, placed by its owner.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels);
// The same, at the given place and size.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels, QRect bounds);

} // namespace app
