/*
 * Centres a dialog once, from its size at the call; later resizing is not followed.
 */
#include "app/OwnerCenter.h"

#include <QWidget>

namespace app {

void centerOnOwner(QWidget* dialog)
{
    if (const QWidget* owner = dialog->parentWidget())
        dialog->move(owner->geometry().center() - dialog->rect().center());
}

} // namespace app
