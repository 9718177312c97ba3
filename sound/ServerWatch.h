#pragma once
// The watch on the sound server: where its sockets lie, whether they changed, and the sink to
// play into.

#include <QByteArray>
#include <QStringList>

namespace sound {

QStringList socketPaths();
QByteArray socketMark();
void watchSockets();
QByteArray chooseSink();

} // namespace sound
