#pragma once
// Work that can wait until a window is on the screen.

#include <QWindow>
#include <functional>

namespace platform {

// Runs `then` once, from the event loop, right after the window's first exposure has been drawn
// (soon after the call when the window is already exposed). Called for a window that is shown.
void AfterFirstFrame(QWindow& window, std::function<void()> then);

} // namespace platform
