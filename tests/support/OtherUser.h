#pragma once
// Runs a test function again as an ordinary user, for what root's privileges would hide (a file
// of mode 000 that root reads all the same).

#include <QString>

namespace bingotest {

// Whether this test program runs as root, so that RunAsOtherUser is needed.
bool RunningAsRoot();

// Runs this test program again as the user nobody (setpriv, no groups but nogroup), with only
// the given test function, in a temporary folder of its own that nobody may write (its HOME and
// data folder are made inside it). Returns an empty string when the function passed there, its
// output otherwise.
QString RunAsOtherUser(const char* testFunction);

} // namespace bingotest
