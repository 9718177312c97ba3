#pragma once
// Tells a window's first show from the later ones (after a hide or a minimise), so that what
// sets the window up runs once, on the first.

#include <utility>

namespace app {

class FirstShow {
public:
    // True on the first call only.
    bool take() { return !std::exchange(shown_, true); }

private:
    bool shown_ = false;
};

} // namespace app
