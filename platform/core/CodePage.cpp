/*
 * Measures how far a decoder must skip past a bad CP932 character, by byte ranges alone.
 */
#include "platform/core/CodePage.h"

namespace platform {

namespace {

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

} // namespace

std::size_t Cp932UndecodableLength(const char* in, std::size_t left)
{
    const auto first = static_cast<unsigned char>(in[0]);
    // 0x81 0xAD gives 2; 0x81 0x20 gives 1, leaving the space to be decoded.
    if (left >= 2 && isLeadByte(first) && isTrailByte(static_cast<unsigned char>(in[1])))
        return 2;
    return 1;
}

} // namespace platform
