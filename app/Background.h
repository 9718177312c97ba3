#pragma once
// The plain colour a window or panel is painted with behind its controls.

#include "platform/Color.h"

class QWidget;

namespace app {

// Fills the widget's background with the colour.
void setBackground(QWidget* widget, platform::TColor color);

} // namespace app
