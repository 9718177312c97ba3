#pragma once
// The folder of the program file, where the sounds lie, with its trailing separator.

#include <QString>

namespace app {

QString ProgramFolder();

// Points the program folder elsewhere (tests that need other sound files); empty restores it.
void SetProgramFolder(const QString& folder);

} // namespace app
