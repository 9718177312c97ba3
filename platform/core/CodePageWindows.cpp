#include "platform/core/CodePage.h"

#include "platform/core/Exception.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace {

[[noreturn]] void throwFailed()
{
    throw EncodingError(QStringLiteral("システムのコード ページ (%1) の文字コード変換に失敗しました").arg(GetACP()));
}

// UTF-8 as the ANSI code page (the optional "use Unicode UTF-8" setting) takes no best-fit flag
// and no default character; it refuses a lone surrogate instead.
bool isUtf8(UINT codePage)
{
    return codePage == CP_UTF8;
}

// Decodes bytes that all decode; false where one does not.
bool decodeStrict(UINT codePage, const char* in, int size, std::vector<wchar_t>& out)
{
    if (size == 0)
        return true;
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, size, nullptr, 0);
    if (n <= 0)
        return false;
    const std::size_t at = out.size();
    out.resize(at + std::size_t(n));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, size, out.data() + at, n) == n;
}

// How many bytes one undecodable character takes in this code page: CP932's own rule; in another
// double-byte code page a lead byte with a byte after it; otherwise one.
std::size_t undecodableLength(UINT codePage, const char* in, std::size_t left)
{
    if (codePage == 932)
        return Cp932UndecodableLength(in, left);
    if (left >= 2 && IsDBCSLeadByteEx(codePage, BYTE(in[0])) && static_cast<unsigned char>(in[1]) >= 0x40)
        return 2;
    return 1;
}

// Character by character, for text with bytes that do not decode: the shortest run of bytes that
// decodes is a character, and where none does the undecodable character stands in.
QString decodeEach(UINT codePage, const QByteArray& bytes)
{
    CPINFO info{};
    const int longest = GetCPInfo(codePage, &info) ? int(info.MaxCharSize) : 4;
    std::vector<wchar_t> out;
    out.reserve(std::size_t(bytes.size()));
    const char* p = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        std::size_t taken = 0;
        for (int n = 1; n <= longest && std::size_t(n) <= left && taken == 0; ++n)
            if (decodeStrict(codePage, p, n, out))
                taken = std::size_t(n);
        if (taken > 0) {
            p += taken;
            left -= taken;
            continue;
        }
        out.push_back(wchar_t(kUndecodable));
        const std::size_t skip = undecodableLength(codePage, p, left);
        p += skip;
        left -= skip;
    }
    return QString::fromWCharArray(out.data(), qsizetype(out.size()));
}

// Encodes text whose characters all have bytes of their own in the code page (no best fit, no
// default character); false where one has none.
bool encodeStrict(UINT codePage, const wchar_t* in, int size, QByteArray& out)
{
    if (size == 0)
        return true;
    BOOL usedDefault = FALSE;
    const DWORD flags = isUtf8(codePage) ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL* used = isUtf8(codePage) ? nullptr : &usedDefault;
    const int n = WideCharToMultiByte(codePage, flags, in, size, nullptr, 0, nullptr, used);
    if (n <= 0 || usedDefault)
        return false;
    const qsizetype at = out.size();
    out.resize(at + n);
    if (WideCharToMultiByte(codePage, flags, in, size, out.data() + at, n, nullptr, used) != n || usedDefault) {
        out.truncate(at);
        return false;
    }
    return true;
}

} // namespace

QString DecodeSystemCodePage(const QByteArray& bytes)
{
    const UINT codePage = GetACP();
    std::vector<wchar_t> out;
    if (decodeStrict(codePage, bytes.constData(), int(bytes.size()), out))
        return QString::fromWCharArray(out.data(), qsizetype(out.size()));
    if (GetLastError() != ERROR_NO_UNICODE_TRANSLATION)
        throwFailed();
    return decodeEach(codePage, bytes);
}

QByteArray EncodeSystemCodePage(const QString& text)
{
    const UINT codePage = GetACP();
    const std::wstring wide = text.toStdWString();
    QByteArray out;
    if (encodeStrict(codePage, wide.data(), int(wide.size()), out))
        return out;
    // Character by character: a surrogate pair is one character, and one "?".
    out.clear();
    for (std::size_t i = 0; i < wide.size();) {
        const bool pair = QChar::isHighSurrogate(char16_t(wide[i])) && i + 1 < wide.size()
                          && QChar::isLowSurrogate(char16_t(wide[i + 1]));
        const int units = pair ? 2 : 1;
        if (!encodeStrict(codePage, wide.data() + i, units, out))
            out.append('?');
        i += std::size_t(units);
    }
    return out;
}

} // namespace platform
