#pragma once
// Font engines of one face at several sizes, made from one another.

#include <QFont>

namespace platform {

// Makes sure the toolkit holds an engine for `font` before anything draws with it. The first
// size of a face is loaded the usual way; each further size is made from an engine of the same
// face already held, sharing its opened face and its rendering settings. Loading it the usual
// way would ask fontconfig for those settings once more, for each size: most of what the main
// window's fonts cost at start-up. Does nothing off the main thread, where fonts have a cache
// of their own.
void PrepareFaceSize(const QFont& font);

} // namespace platform
