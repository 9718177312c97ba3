#pragma once
// Process and application set-up shared by the program and its tests.

namespace app {

// Before the application object exists: environment the toolkit reads at start.
void PrepareProcess();

// After the application object exists: names and font substitutions.
void PrepareApplication();

} // namespace app
