#pragma once
// The message of an error a routine must throw, for a test to check as any other value.

#include <QString>

namespace bingotest {

// The message of the error of type E that `routine` throws, or "no error" when it throws none
// (which no expected message matches); an error of another type goes on and fails the test.
template <class E, class F>
QString ErrorOf(F&& routine)
{
    try {
        routine();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

} // namespace bingotest
