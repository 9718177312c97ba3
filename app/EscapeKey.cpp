#include "app/EscapeKey.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace app {

namespace {

class EscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The key reaches the dialog once the focused control has passed it on.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepOpenOnEscape(QDialog* dialog)
{
    dialog->installEventFilter(new EscapeFilter(dialog));
}

} // namespace app
