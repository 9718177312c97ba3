// Roster bytes: any file decodes or fails with the encoding error, splits into entries without
// line breaks, and what the editor saves reads back as the text it saved.

#include "app/CommonU.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Exception.h"
#include "platform/core/TextFile.h"

#include <QDir>

using platform::TEncoding;

namespace {

void writeRoster(const QByteArray& bytes)
{
    bingofuzz::WriteWhole(app::RosterFilePath(), bytes, "roster written");
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.left(64).toHex(' '));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bingofuzz::UseTemporaryDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    int markLength = -1;
    const TEncoding encoding = platform::DetectEncoding(bytes, &markLength);
    FUZZ_CHECK(markLength >= 0 && markLength <= 3 && markLength <= bytes.size(), hex(bytes));

    QString text;
    try {
        text = platform::DecodeText(bytes.mid(markLength), encoding);
    } catch (const platform::EncodingError&) {
        // Only strict UTF-8 refuses bytes; the file read fails the same way and the roster is
        // left empty.
        FUZZ_CHECK(encoding == TEncoding::UTF8, hex(bytes));
        writeRoster(bytes);
        QStringList Fsl{QStringLiteral("old")};
        try {
            app::RosterReload(Fsl);
            bingofuzz::Fail("reload refuses what decoding refused", hex(bytes));
        } catch (const platform::EncodingError&) {
        }
        FUZZ_CHECK(Fsl.isEmpty(), hex(bytes));
        return 0;
    }

    const QStringList lines = platform::SplitLines(text);
    for (const QString& line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'), hex(bytes));
    const QString editorText = platform::NormalizeLineBreaks(text);
    FUZZ_CHECK(platform::SplitLines(editorText) == lines, hex(bytes));

    // The same through the roster file, then the editor's save of what it loaded.
    writeRoster(bytes);
    QStringList Fsl;
    app::RosterReload(Fsl);
    FUZZ_CHECK(Fsl == lines, hex(bytes));
    TEncoding found = TEncoding::UTF16BE;
    FUZZ_CHECK(app::EditorLoad(found) == editorText && found == encoding, hex(bytes));
    app::EditorSave(editorText, found);
    TEncoding again = TEncoding::UTF16BE;
    const QString reread = app::EditorLoad(again);
    FUZZ_CHECK(again == encoding, hex(bytes));
    FUZZ_CHECK(reread == editorText, hex(bytes) + QStringLiteral("\n  saved: ") + editorText.left(40) + QStringLiteral("\n  read:  ") + reread.left(40));
    return 0;
}
