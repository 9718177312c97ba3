#pragma once
// A test keeps to its own folders: a roster file ("BINGO.txt", or a save's "BINGO.txt.XXXXXX")
// opened or named anywhere else ends the test program at once, naming the path. It watches the
// C library's open and link calls, so it sees the program's reads and saves, Qt's and the
// test's own alike.

#include <string>

namespace bingotest {

// From now on, only roster files below `root` may be opened or named.
void GuardRosterFiles(const std::string& root);

} // namespace bingotest
