#pragma once
// The application object: the last net under every event, so that an error thrown by a handler
// reaches the default error report and the program goes on.

#include <QApplication>
#include <utility>

namespace platform {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs a handler; an error it throws goes to the default error report instead of unwinding
// through the toolkit's frames. The handler ends at the failing step; nothing is undone.
template <typename F>
void RunHandler(F&& handler) noexcept;

// A slot that runs the member handler through RunHandler.
template <typename T, typename R>
auto Handler(T* object, R (T::*method)())
{
    return [object, method] { RunHandler([&] { (object->*method)(); }); };
}

void ReportCurrentException() noexcept;

template <typename F>
void RunHandler(F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        ReportCurrentException();
    }
}

} // namespace platform
