#pragma once
// The title bar that heads the main window and the roster editor.

#include <QString>

class QWidget;

namespace controls {
class TShadowLabel;
}

namespace app {

// A shadow label named ShadowLabel4 with the title bar look and the caption, filling the panel.
controls::TShadowLabel* MakeTitleBar(QWidget* panel, const QString& caption);

} // namespace app
