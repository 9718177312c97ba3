#pragma once
// Whole-file text reading and writing with byte-order marks and the system code page
// (CP932: Shift-JIS with the Windows mapping, so roster files move between machines unchanged).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

enum class TEncoding { SystemCodePage, UTF8, UTF16LE, UTF16BE };

// The encoding a file's first bytes announce, and how many mark bytes to skip.
TEncoding DetectEncoding(const QByteArray& bytes, int* markLength);

// Decodes bytes (without their mark). CP932 bytes that do not decode become U+30FB; invalid
// UTF-8 throws the mapping error; UTF-16 code units are taken as they are.
QString DecodeText(const QByteArray& bytes, TEncoding encoding);

// The mark of an encoding (empty for the system code page) followed by the encoded text.
// Characters CP932 cannot hold are written as "?".
QByteArray EncodeText(const QString& text, TEncoding encoding);

// Reads a whole file. The encoding found is stored in `encoding` before decoding, so that a
// caller keeps it even when decoding fails; the bytes read go to `read` when given. Throws
// FileOpenError or EncodingError.
QString LoadTextFile(const QString& path, TEncoding& encoding, QByteArray* read = nullptr);

// Writes a whole file atomically: a write that fails or is cut short leaves the old file whole.
// Throws FileCreateError.
void SaveTextFile(const QString& path, const QString& text, TEncoding encoding);

// Splits text at CR LF, lone CR and lone LF; a break at the very end starts no further line.
QStringList SplitLines(const QString& text);

// Every CR LF, lone CR and lone LF made CR LF.
QString NormalizeLineBreaks(const QString& text);

} // namespace platform
