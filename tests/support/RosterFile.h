#pragma once
// The roster file of the test's private data folder, written and read byte for byte.

#include <QByteArray>
#include <QString>

namespace bingotest {

// The folder that holds the roster file.
QString rosterFolder();

// Replaces the roster file with the bytes, making its folder when missing.
void writeRoster(const QByteArray& bytes);

// The roster file's bytes, or "<unreadable>" when it cannot be opened.
QByteArray rosterBytes();

} // namespace bingotest
