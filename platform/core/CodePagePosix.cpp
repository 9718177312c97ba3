/*
 * Converts between CP932 bytes and QString through iconv, with UTF-32 in between so that one array
 * element is one character. Both directions run the same loop: iconv converts as far as it can, a
 * bad character is replaced by a marker and skipped, and the conversion resumes behind it. The
 * descriptors are kept between calls, so each call first resets its own.
 */
#include "platform/core/CodePage.h"

#include "platform/core/Exception.h"

#include <QList>

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace platform {

namespace {

[[noreturn]] void throwUnavailable()
{
    throw EncodingError(QStringLiteral("シフトJIS (CP932) の文字コード変換が使えません"));
}

[[noreturn]] void throwFailed()
{
    throw EncodingError(QStringLiteral("シフトJIS (CP932) の文字コード変換に失敗しました"));
}

// One conversion descriptor per direction, opened once; the program has one thread.
iconv_t converter(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        throwUnavailable();
    return cd;
}

iconv_t decoder()
{
    static iconv_t cd = converter("UTF-32LE", "CP932");
    return cd;
}

iconv_t encoder()
{
    static iconv_t cd = converter("CP932", "UTF-32LE");
    return cd;
}

} // namespace

QString DecodeSystemCodePage(const QByteArray& bytes)
{
    iconv_t cd = decoder();
    // Clears any state an earlier call left in the shared descriptor, such as one that ended in an
    // exception.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // A character takes at least one byte, and so does each marker, so one element per byte is
    // enough; the extra one keeps the buffer non-empty for empty input.
    std::vector<char32_t> out(std::size_t(bytes.size()) + 1);
    char* in = const_cast<char*>(bytes.constData());
    std::size_t inLeft = std::size_t(bytes.size());
    char* outPtr = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char32_t);

    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != std::size_t(-1))
            break;
        // EILSEQ is an invalid sequence, EINVAL one cut off at the end of the input; in points at
        // its first byte either way.
        if (errno != EILSEQ && errno != EINVAL)
            throwFailed();
        // Bytes that start no valid character: mark them and go on after them.
        *reinterpret_cast<char32_t*>(outPtr) = kUndecodable;
        outPtr += sizeof(char32_t);
        outLeft -= sizeof(char32_t);
        // A lone lead byte at the end has inLeft 1, so the skip is 1 and cannot pass the end.
        const std::size_t skip = Cp932UndecodableLength(in, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    const auto count = qsizetype((outPtr - reinterpret_cast<char*>(out.data())) / sizeof(char32_t));
    return QString::fromUcs4(out.data(), count);
}

QByteArray EncodeSystemCodePage(const QString& text)
{
    iconv_t cd = encoder();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // A surrogate pair becomes one element here, so an unrepresentable character outside the BMP
    // writes a single "?".
    QList<uint> ucs4 = text.toUcs4();
    std::vector<char32_t> in32(ucs4.begin(), ucs4.end());
    // At most two bytes a character.
    QByteArray out(qsizetype(in32.size() * 2 + 1), Qt::Uninitialized);
    char* in = reinterpret_cast<char*>(in32.data());
    std::size_t inLeft = in32.size() * sizeof(char32_t);
    char* outPtr = out.data();
    std::size_t outLeft = std::size_t(out.size());

    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != std::size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            throwFailed();
        *outPtr++ = '?';
        --outLeft;
        in += sizeof(char32_t);
        inLeft -= sizeof(char32_t);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    // Cuts the unused tail: "aあ" reserves 5 bytes and keeps 3.
    out.truncate(outPtr - out.data());
    return out;
}

} // namespace platform
