#pragma once
// What the fuzz targets of the program's files share: a data folder of their own, and a file
// written whole.

#include "app/CommonU.h"
#include "fuzz/FuzzSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace bingofuzz {

// Points the program's data folder at a fresh temporary folder, removed at exit; its path.
inline QString UseTemporaryDataFolder()
{
    static QTemporaryDir* folder = nullptr;
    folder = new QTemporaryDir;
    if (!folder->isValid())
        Fail("temporary folder", folder->errorString());
    app::gDataFolder = folder->path();
    std::atexit([] { delete folder; });
    return folder->path();
}

// Replaces the file's contents with the bytes; a failure is a broken property named by `what`.
inline void WriteWhole(const QString& path, const QByteArray& bytes, const char* what)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail(what, path);
}

} // namespace bingofuzz
