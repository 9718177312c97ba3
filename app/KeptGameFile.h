#pragma once
// The kept game's file beside the roster ("BINGO.game" in the data folder) and the lock that
// makes one running copy of the program its keeper.

#include "app/KeptGame.h"

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace app {

// gDataFolder followed by the kept game's file name; PathError while gDataFolder is unset.
QString KeptGamePath();

class TKeptGameFile {
public:
    // Takes the lock in the data folder; while another running copy holds it, this one keeps
    // nothing: it offers nothing, writes nothing and removes nothing.
    TKeptGameFile();
    ~TKeptGameFile();
    TKeptGameFile(const TKeptGameFile&) = delete;
    TKeptGameFile& operator=(const TKeptGameFile&) = delete;

    bool IsKeeper() const { return keeper_; }

    // The game left by a run that did not end normally. Anything at the path that is not a
    // regular file holding a whole, valid game (a directory, a FIFO, a link, damaged text) is
    // never opened or applied: it is renamed "BINGO.game.damaged-YYYYMMDD-HHMMSS" and nothing
    // is returned. Temporary files a kill left beside it are removed.
    std::optional<KeptGame> Take();

    // Replaces the file atomically, on disk when it returns. A failure returns the text the
    // operator reads about it (the roster's wording); success returns an empty text.
    QString Save(const KeptGame& game);

    // Removes the file (a normal end).
    void Forget();

private:
    std::unique_ptr<QLockFile> lock_;
    bool keeper_ = false;
};

} // namespace app
