#include "app/KeptGameFile.h"

#include "app/CommonU.h"
#include "platform/core/DataFolder.h"
#include "platform/core/FileBytes.h"
#include "platform/core/FileEntries.h"
#include "platform/core/SystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>

namespace app {

namespace {

const QString kFileName = QStringLiteral("BINGO.game");

// Renames whatever is at the path (file, folder, FIFO or link, never opened) to a name beside
// it that says what it is and when it was found, without replacing anything there.
void keepAside(const QString& path)
{
    const QString stem = path + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString aside = attempt == 1 ? stem : stem + QStringLiteral("-%1").arg(attempt);
        // Where it cannot be renamed, nothing more can be done with it; it is still never applied.
        if (platform::RenameWithoutReplacing(path, aside) != platform::RenameResult::Taken)
            return;
    }
}

// What a save cut off by a kill can leave: the finished temporary file, named before its
// rename as "BINGO.game.XXXXXX".
void removeLeftovers(const QString& folder)
{
    static const QRegularExpression kTemporary(QStringLiteral("^BINGO\\.game\\.[A-Za-z0-9]{6}$"));
    const QStringList names = QDir(folder).entryList({QStringLiteral("BINGO.game.*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!kTemporary.match(name).hasMatch())
            continue;
        const QString path = folder + QDir::separator() + name;
        if (platform::EntryAt(path) == platform::EntryKind::File)
            platform::RemoveEntry(path);
    }
}

} // namespace

QString KeptGamePath()
{
    if (gDataFolder.isEmpty())
        platform::ThrowNoUserDataFolder();
    return gDataFolder + QDir::separator() + kFileName;
}

TKeptGameFile::TKeptGameFile()
    : lock_(std::make_unique<QLockFile>(KeptGamePath() + QStringLiteral(".lock")))
{
    // Held for the program's life, so never stale by age; a lock left by a killed copy names a
    // process that no longer runs and is taken over.
    lock_->setStaleLockTime(0);
    keeper_ = lock_->tryLock(0);
}

TKeptGameFile::~TKeptGameFile() = default;

std::optional<KeptGame> TKeptGameFile::Take()
{
    if (!keeper_)
        return std::nullopt;
    removeLeftovers(gDataFolder);
    const QString path = KeptGamePath();
    const platform::EntryKind kind = platform::EntryAt(path);
    if (kind == platform::EntryKind::Nothing)
        return std::nullopt;
    if (kind != platform::EntryKind::File) {
        keepAside(path);
        return std::nullopt;
    }
    QByteArray bytes;
    int error = 0;
    std::optional<KeptGame> game;
    if (platform::ReadFileBytes(path, bytes, error))
        game = ParseKeptGame(bytes);
    if (!game)
        keepAside(path);
    return game;
}

QString TKeptGameFile::Save(const KeptGame& game)
{
    if (!keeper_)
        return {};
    const QString path = KeptGamePath();
    // What has taken the file's place since (a link, a folder) is set aside, never written
    // through.
    const platform::EntryKind kind = platform::EntryAt(path);
    if (kind != platform::EntryKind::Nothing && kind != platform::EntryKind::File)
        keepAside(path);
    int error = 0;
    if (!platform::ReplaceFileBytes(path, FormatKeptGame(game), error))
        return QStringLiteral("ファイル \"%1\" を作成できません。%2")
            .arg(QDir::toNativeSeparators(path), platform::SystemErrorText(error));
    return {};
}

void TKeptGameFile::Forget()
{
    if (!keeper_)
        return;
    const QString path = KeptGamePath();
    switch (platform::EntryAt(path)) {
    case platform::EntryKind::Nothing:
        break;
    case platform::EntryKind::File:
    case platform::EntryKind::Link:
        platform::RemoveEntry(path);
        break;
    case platform::EntryKind::Other:
        keepAside(path);
        break;
    }
}

} // namespace app
