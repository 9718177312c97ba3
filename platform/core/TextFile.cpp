/*
 * Turns whole files into text and back. Loading reads the bytes, picks the encoding from the mark
 * at their start, cuts the mark off and decodes the rest; saving puts mark and encoded text
 * together and hands them to ReplaceFileBytes. A file without a mark is taken for the system code
 * page, so only marked files load as Unicode. The line functions at the end work on text in memory
 * and touch no file.
 */
#include "platform/core/TextFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exception.h"
#include "platform/core/FileBytes.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QStringDecoder>
#include <QtEndian>


namespace platform {

namespace {

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    // The length check comes first because the loop below indexes the bytes without looking at
    // their end; an empty or very short file simply has no mark.
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char b : mark)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

QString decodeUtf16(const QByteArray& bytes, bool bigEndian)
{
    // Taken as they are: lone surrogates stay; an odd last byte is no code unit.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // Each unit is put together from two bytes, so neither the machine's byte order nor the
    // buffer's alignment matters: 42 30 read as little-endian gives U+3042. The loop also fills
    // every unit the string left uninitialized.
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(bigEndian ? qFromBigEndian<quint16>(p + 2 * i) : qFromLittleEndian<quint16>(p + 2 * i));
    return text;
}

QByteArray encodeUtf16(const QString& text, bool bigEndian)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (bigEndian)
            qToBigEndian<quint16>(text[i].unicode(), p + 2 * i);
        else
            qToLittleEndian<quint16>(text[i].unicode(), p + 2 * i);
    }
    return bytes;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

TEncoding DetectEncoding(const QByteArray& bytes, int* markLength)
{
    TEncoding encoding = TEncoding::SystemCodePage;
    int length = 0;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        encoding = TEncoding::UTF8;
        length = 3;
    } else if (startsWith(bytes, {0xFF, 0xFE})) {
        encoding = TEncoding::UTF16LE;
        length = 2;
    } else if (startsWith(bytes, {0xFE, 0xFF})) {
        encoding = TEncoding::UTF16BE;
        length = 2;
    }
    if (markLength)
        *markLength = length;
    return encoding;
}

QString DecodeText(const QByteArray& bytes, TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::SystemCodePage:
        return DecodeSystemCodePage(bytes);
    case TEncoding::UTF8: {
        // Keep a second mark as text: the first one has been skipped already.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        // The assignment to a QString is what runs the decoder, so it has to come before hasError
        // is asked. Being stateless, the decoder counts a sequence cut off at the end as an error
        // instead of waiting for more bytes.
        QString text = decoder(bytes);
        if (decoder.hasError())
            throw EncodingError(QStringLiteral("Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"));
        return text;
    }
    case TEncoding::UTF16LE:
        return decodeUtf16(bytes, false);
    case TEncoding::UTF16BE:
        return decodeUtf16(bytes, true);
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QByteArray EncodeText(const QString& text, TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::SystemCodePage:
        return EncodeSystemCodePage(text);
    case TEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TEncoding::UTF16LE:
        return QByteArray("\xFF\xFE") + encodeUtf16(text, false);
    case TEncoding::UTF16BE:
        return QByteArray("\xFE\xFF") + encodeUtf16(text, true);
    }
    return {};
}

QString LoadTextFile(const QString& path, TEncoding& encoding)
{
    QByteArray bytes;
    int error = 0;
    if (!ReadFileBytes(path, bytes, error)) {
        // The system's own words for that error speak of a file too large to be written.
        const QString reason = error == kFileTooLargeError
            ? QStringLiteral("%1 MiB を超えるファイルは読めません").arg(kFileBytesLimit / (1024 * 1024))
            : SystemErrorText(error);
        throw FileOpenError(QStringLiteral("ファイル %1 は開けません。 %2 ").arg(nativePath(path), reason));
    }

    int markLength = 0;
    encoding = DetectEncoding(bytes, &markLength);
    // The mark must be gone before decoding, as DecodeText would keep it as a character of the
    // text.
    return DecodeText(bytes.mid(markLength), encoding);
}

void SaveTextFile(const QString& path, const QString& text, TEncoding encoding)
{
    int error = 0;
    // The text is encoded completely before the file routine is entered, so an exception while
    // encoding leaves the file untouched.
    if (!ReplaceFileBytes(path, EncodeText(text, encoding), error))
        throw FileCreateError(QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(nativePath(path), SystemErrorText(error)));
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one break, while two breaks in a row give an empty line: "a\r\n\nb"
            // splits into "a", "" and "b".
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // False after a closing break and for an empty text, which therefore gives an empty list.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString NormalizeLineBreaks(const QString& text)
{
    QString out = SplitLines(text).join(QStringLiteral("\r\n"));
    // SplitLines does not show whether the last line was ended, so the closing break is put back
    // here: "a\n" splits to "a" and becomes "a\r\n".
    if (text.endsWith(u'\r') || text.endsWith(u'\n'))
        out += QStringLiteral("\r\n");
    return out;
}

} // namespace platform
