#pragma once
// Font engines of one face at several sizes, made from one another.

#include <QFont>

namespace platform {

// Called for each font the program makes. Once a face has been asked for at two sizes, one of
// them loads the usual way and every other size asked for is made from that engine, sharing its
// opened face and its rendering settings, and put where the toolkit looks for it. Loading them
// the usual way would ask fontconfig for those settings again for each size: most of what the
// main window's fonts cost at start-up. A face asked for at one size alone loads when it is
// first drawn, so nothing loads that is not drawn. Does nothing off the main thread, where
// fonts have a cache of their own.
void PrepareFaceSize(const QFont& font);

} // namespace platform
