#pragma once
// The roster's bytes as tables of cases take them: 幹事, the one member of a first start's
// roster, in each encoding a roster file may be in, written here once.

#include "platform/core/TextFile.h"

#include <QByteArray>

namespace bingotest {

// 幹事 as a roster file holds it: CP932 bare, the others behind their byte order mark.
inline QByteArray KanjiBytes(platform::TEncoding encoding)
{
    switch (encoding) {
    case platform::TEncoding::SystemCodePage:
        return QByteArray::fromHex("8ab28e96");
    case platform::TEncoding::UTF8:
        return QByteArray::fromHex("efbbbfe5b9b9e4ba8b");
    case platform::TEncoding::UTF16LE:
        return QByteArray::fromHex("fffe795e8b4e");
    case platform::TEncoding::UTF16BE:
        return QByteArray::fromHex("feff5e794e8b");
    }
    return {};
}

// The roster file a first start writes: 幹事 and a CR LF, in CP932.
inline QByteArray DefaultRosterBytes()
{
    return KanjiBytes(platform::TEncoding::SystemCodePage) + "\r\n";
}

} // namespace bingotest
