#include "app/KeptGameFile.h"

#include "app/CommonU.h"
#include "platform/core/DataFolder.h"
#include "platform/core/FileBytes.h"
#include "platform/core/SystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const QString kFileName = QStringLiteral("BINGO.game");

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Renames whatever is at the path (file, folder, FIFO or link, never opened) to a name beside
// it that says what it is and when it was found, without replacing anything there.
void keepAside(const QString& path)
{
    const QString stem = path + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString aside = attempt == 1 ? stem : stem + QStringLiteral("-%1").arg(attempt);
        if (::renameat2(AT_FDCWD, encoded(path).constData(), AT_FDCWD, encoded(aside).constData(), RENAME_NOREPLACE) == 0)
            return;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return;   // nothing more can be done with it; it is still never applied
        // A file system without RENAME_NOREPLACE: a link to the new name cannot replace either.
        if (::link(encoded(path).constData(), encoded(aside).constData()) == 0) {
            ::unlink(encoded(path).constData());
            return;
        }
        if (errno != EEXIST)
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
        struct stat st;
        if (::lstat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(encoded(path).constData());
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
    struct stat st;
    if (::lstat(encoded(path).constData(), &st) != 0)
        return std::nullopt;
    if (!S_ISREG(st.st_mode)) {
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
    struct stat st;
    if (::lstat(encoded(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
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
    struct stat st;
    if (::lstat(encoded(path).constData(), &st) != 0)
        return;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        ::unlink(encoded(path).constData());
    else
        keepAside(path);
}

} // namespace app
