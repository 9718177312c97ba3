#pragma once
// Small pieces the three windows share, so that a look or a reading is written once.

#include "platform/widgets/Color.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

class QDialog;
class QPushButton;
class QWidget;

namespace controls {
class TShadowLabel;
}

namespace app {

// Fills the widget's background with the plain colour of a window or panel.
void setBackground(QWidget* widget, platform::TColor color);

// A push button as the form designs lay it out: design name, caption, and the Tahoma face with
// the given character height in pixels; placed by its owner, or at the given bounds.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int pixels, QRect bounds);

// The title bar heading the main window and the roster editor: a shadow label named
// ShadowLabel4 with the title bar look and the caption, filling the panel.
controls::TShadowLabel* MakeTitleBar(QWidget* panel, const QString& caption);

// Moves a dialog so its centre meets its owner's; a dialog without an owner stays put.
void centerOnOwner(QWidget* dialog);

// Dialogs that close only by their own buttons or by the close box: Esc does nothing there,
// where a dialog would otherwise take it as "cancel" and lose what was typed or chosen.
void keepOpenOnEscape(QDialog* dialog);

// The whole part of a number field's value, as the windows read it. FitsWhole: the integer
// part (cut toward zero) fits a signed 64-bit integer. WholeValue: that integer part, saturated
// outside the 64-bit range.
bool FitsWhole(long double value);
qint64 WholeValue(long double value);

} // namespace app
