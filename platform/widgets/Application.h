#pragma once
// The application object: the last net under every event, so that an error thrown by a handler
// reaches the default error report and the program goes on.

#include "platform/core/Handler.h"

#include <QApplication>

namespace platform {

// While it exists, errors that reach a handler's boundary (platform/Handler) are shown in the
// default error report (platform/MessageDlg).
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
