#pragma once
// Finding a window's controls by their design names.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace bingotest {

template <typename T>
T* child(const QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

} // namespace bingotest
