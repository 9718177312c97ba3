/*
 * Finds, creates, loads and saves the roster, a text file with one name per line. RosterStartup
 * has to run first: it sets gDataFolder, from which RosterFilePath builds the path that the loads
 * and saves use. The start-up list and the editor work on the same file, so an editor save reaches
 * a list in memory only through RosterReload.
 */
#include "app/CommonU.h"

#include "platform/core/DataFolder.h"
#include "platform/core/FileEntries.h"

#include <QDir>
#include <QFileInfo>

namespace app {

QString gDataFolder;

namespace {

const QString kDefaultMember = QStringLiteral("幹事");

} // namespace

QString GetAppDataFolder()
{
    return platform::GetUserDataFolder();
}

QString RosterFilePath()
{
    // Unsettled, the path would name a file at the root.
    if (gDataFolder.isEmpty())
        platform::ThrowNoUserDataFolder();
    return gDataFolder + QDir::separator() + QStringLiteral("BINGO.txt");
}

void RosterStartup(QStringList& Fsl)
{
    Fsl.clear();
    QString folder = GetAppDataFolder();
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // Both "/data" and "/data/" give "/data/BINGO". This must be set before RosterFilePath is
    // called below, which throws while it is empty.
    gDataFolder = folder + QStringLiteral("BINGO");

    platform::ForceDirectories(gDataFolder);

    const QString path = RosterFilePath();
    if (QFileInfo(path).isFile()) {
        platform::TEncoding encoding;
        Fsl = platform::SplitLines(platform::LoadTextFile(path, encoding));
        return;
    }
    Fsl.append(kDefaultMember);
    platform::SaveTextFile(path, Fsl.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), platform::TEncoding::SystemCodePage);
}

void RosterReload(QStringList& Fsl)
{
    // Cleared first, so a load that throws leaves the list empty, not stale.
    Fsl.clear();
    platform::TEncoding encoding;
    Fsl = platform::SplitLines(platform::LoadTextFile(RosterFilePath(), encoding));
}

QString EditorLoad(platform::TEncoding& encoding)
{
    return platform::NormalizeLineBreaks(platform::LoadTextFile(RosterFilePath(), encoding));
}

bool RosterIsThere()
{
    // Tested here because RosterFilePath would throw, and the settings dialog asks this while
    // handling another exception.
    if (gDataFolder.isEmpty())
        return false;
    return platform::LeadsSomewhere(RosterFilePath());
}

void EditorSave(const QString& text, platform::TEncoding encoding)
{
    platform::SaveTextFile(RosterFilePath(), text, encoding);
}

} // namespace app
