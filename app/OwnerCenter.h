#pragma once
// Dialogs open over the middle of the window that owns them.

class QWidget;

namespace app {

// Moves the dialog so its centre meets its owner's; a dialog without an owner stays put.
void centerOnOwner(QWidget* dialog);

} // namespace app
