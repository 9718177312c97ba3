#pragma once
// Application set-up shared by the program and its tests.

namespace app {

// After the application object exists: the application's name, the program's style, the
// limit of the style's picture cache, and the desktop entry and icon the windows belong to.
void PrepareApplication();

} // namespace app
