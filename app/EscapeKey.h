#pragma once
// Dialogs that close only by their own buttons or by the close box: Esc does nothing there,
// where a dialog would otherwise take it as "cancel" and lose what was typed or chosen.

class QDialog;

namespace app {

// Swallows the Esc key for the dialog and everything in it.
void keepOpenOnEscape(QDialog* dialog);

} // namespace app
