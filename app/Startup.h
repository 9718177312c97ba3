#pragma once
// Application set-up shared by the program and its tests.

namespace app {

// After the application object exists: names and font substitutions.
void PrepareApplication();

} // namespace app
