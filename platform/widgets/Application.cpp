/*
 * Registers ShowException as error reporter for the object's lifetime and passes events through
 * RunHandler; the result stays false when delivery does not finish.
 */
#include "platform/widgets/Application.h"

#include "platform/widgets/MessageDlg.h"

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    SetErrorReporter(ShowException);
}

TApplication::~TApplication()
{
    SetErrorReporter(nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace platform
