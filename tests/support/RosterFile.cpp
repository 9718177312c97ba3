/*
 * Reads and writes the roster file at RosterPath() as raw bytes, with no text conversion.
 */
#include "tests/support/RosterFile.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace bingotest {

QString rosterFolder()
{
    return QFileInfo(RosterPath()).path();
}

void writeRoster(const QByteArray& bytes)
{
    QDir().mkpath(rosterFolder());
    QFile f(RosterPath());
    // On failure this returns from writeRoster only; the calling test function goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray rosterBytes()
{
    QFile f(RosterPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace bingotest
