/*
 * Wraps event delivery in RunHandler, so notify returns false for an event whose handler threw,
 * after the error box has closed.
 */
#include "platform/Application.h"

#include "platform/Exception.h"
#include "platform/MessageDlg.h"

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void ReportCurrentException() noexcept
{
    try {
        // Recovers the exception's type; valid only inside a catch block, since a bare throw
        // elsewhere terminates.
        throw;
    } catch (const std::exception& e) {
        try {
            ShowException(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            ShowException(Exception(QStringLiteral("原因不明のエラー")));
        } catch (...) {
        }
    }
}

} // namespace platform
