#pragma once
// The boundary of every handler: an error a handler throws goes to the error report instead of
// unwinding through the toolkit's frames; the handler ends at the failing step, nothing is
// undone, and the program goes on.

#include <exception>
#include <functional>
#include <utility>

namespace platform {

// Shows an error that reached a handler's boundary. The application object installs the
// default error report (platform/Application); until one is installed, the error's text goes
// to the standard error stream.
using ErrorReporter = std::function<void(const std::exception&)>;
void SetErrorReporter(ErrorReporter reporter);

// Reports the exception being handled; one that is no std::exception as "原因不明のエラー".
void ReportCurrentException() noexcept;

// Runs a handler through the boundary.
template <typename F>
void RunHandler(F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
    } catch (...) {
        ReportCurrentException();
    }
}

// A slot that runs the member handler through RunHandler.
template <typename T, typename R>
auto Handler(T* object, R (T::*method)())
{
    return [object, method] { RunHandler([&] { (object->*method)(); }); };
}

} // namespace platform
