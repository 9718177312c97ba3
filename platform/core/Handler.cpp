/*
 * Keeps the one reporter that handler errors go to, and prints to stderr while none is installed.
 * ReportCurrentException learns the type of the current exception by rethrowing it.
 */
#include "platform/core/Handler.h"

#include "platform/core/Exception.h"

#include <cstdio>

namespace platform {

namespace {

ErrorReporter& installedReporter()
{
    static ErrorReporter reporter;
    return reporter;
}

void report(const std::exception& e)
{
    if (installedReporter())
        installedReporter()(e);
    else
        std::fprintf(stderr, "%s\n", e.what());
}

} // namespace

void SetErrorReporter(ErrorReporter reporter)
{
    installedReporter() = std::move(reporter);
}

void ReportCurrentException() noexcept
{
    // A report that fails in turn must not escape the boundary either.
    try {
        // Valid only while an exception is being handled, as inside RunHandler's catch; otherwise
        // it ends in std::terminate.
        throw;
    } catch (const std::exception& e) {
        try {
            report(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            report(Exception(QStringLiteral("原因不明のエラー")));
        } catch (...) {
        }
    }
}

} // namespace platform
