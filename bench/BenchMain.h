#pragma once
// Shared start of the benchmark programs: a private HOME and data folder, the offscreen platform
// with a screen of a chosen size, and the program's application object.

#include <QString>

#include <functional>

namespace bench {

// Writes an offscreen platform configuration with one screen of width x height at 96 dpi and
// returns the QT_QPA_PLATFORM value that selects it.
QString OffscreenPlatform(int width, int height);

// Runs f after the last benchmark, while the application object still exists (windows must
// go before it does).
void OnFinish(std::function<void()> f);

} // namespace bench
