#pragma once
// A file's whole contents written and read back by the file tests, through Qt rather than the
// platform layer they test.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace bingotest {

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// "<unreadable>" when the file cannot be opened, so a comparison shows it.
inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return f.readAll();
}

} // namespace bingotest
