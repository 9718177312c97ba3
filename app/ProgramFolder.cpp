/*
 * Gives the folder set by the override, or else the one the application runs from, ending either
 * in a separator.
 */
#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace app {

namespace {

QString& overrideFolder()
{
    static QString folder;
    return folder;
}

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

} // namespace

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return withSeparator(overrideFolder());
    // Without an override the application object must already exist, since applicationDirPath()
    // depends on it.
    return withSeparator(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

void SetProgramFolder(const QString& folder)
{
    overrideFolder() = folder;
}

} // namespace app
