// Kept game bytes: any file is either a game whose every number lies within its highest, once,
// which writes and reads back as itself, or refused; through the file, a refused one is set
// aside and a game read as the text reads.

#include "app/CommonU.h"
#include "app/KeptGame.h"
#include "app/KeptGameFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <memory>
#include <set>

namespace {

QString folder;
app::TKeptGameFile* keeper = nullptr;

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.left(96).toHex(' '));
}

void writeKept(const QByteArray& bytes)
{
    bingofuzz::WriteWhole(app::KeptGamePath(), bytes, "kept game written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = bingofuzz::UseTemporaryDataFolder();
    keeper = new app::TKeptGameFile;
    if (!keeper->IsKeeper())
        bingofuzz::Fail("the lock taken", folder);
    std::atexit([] { delete keeper; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<app::KeptGame> game = app::ParseKeptGame(bytes);
    if (game) {
        FUZZ_CHECK(game->highest >= 1 && game->highest <= app::kKeptHighestLimit, hex(bytes));
        FUZZ_CHECK(std::isfinite(game->maxField) && std::isfinite(game->parField), hex(bytes));
        std::set<std::int32_t> seen;
        for (const app::KeptCall& call : game->calls) {
            FUZZ_CHECK(call.number >= 1 && call.number <= game->highest, hex(bytes));
            FUZZ_CHECK(seen.insert(call.number).second, hex(bytes));
            FUZZ_CHECK(call.chosen || call.member.isEmpty(), hex(bytes));
        }
        const QByteArray again = app::FormatKeptGame(*game);
        FUZZ_CHECK(app::ParseKeptGame(again) == game, hex(bytes));
        // Only the fields' spelling may differ from what this program writes.
        FUZZ_CHECK(again.count('\n') == bytes.count('\n'), hex(bytes));
    }

    writeKept(bytes);
    FUZZ_CHECK(keeper->Take() == game, hex(bytes));
    const bool stillThere = QFile::exists(app::KeptGamePath());
    FUZZ_CHECK(stillThere == game.has_value(), hex(bytes));
    // What was set aside goes, so the folder stays small.
    QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("BINGO.game.damaged-*")}, QDir::Files))
        dir.remove(name);
    return 0;
}
