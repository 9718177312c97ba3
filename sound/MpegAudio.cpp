#include "sound/MpegAudio.h"

#include <array>

namespace sound {

namespace {

struct Frame {
    int version = 0;      // header bits: 0 = MPEG 2.5, 2 = MPEG 2, 3 = MPEG 1
    int layer = 0;        // 1, 2 or 3
    int sampleRate = 0;
    int samples = 0;      // per frame
    int size = 0;         // bytes, header included
    bool mono = false;

    bool sameStream(const Frame& o) const
    {
        return version == o.version && layer == o.layer && sampleRate == o.sampleRate;
    }
};

unsigned byteAt(QByteArrayView d, qsizetype at)
{
    return static_cast<unsigned char>(d[at]);
}

quint32 bigEndian32(QByteArrayView d, qsizetype at)
{
    return byteAt(d, at) << 24 | byteAt(d, at + 1) << 16 | byteAt(d, at + 2) << 8 | byteAt(d, at + 3);
}

bool startsWith(QByteArrayView d, qsizetype at, QByteArrayView text)
{
    return at >= 0 && at + text.size() <= d.size() && d.sliced(at, text.size()) == text;
}

// A complete frame starting at `at`; free-format frames are not accepted (their size is unknown).
std::optional<Frame> frameAt(QByteArrayView d, qsizetype at)
{
    if (at + 4 > d.size() || byteAt(d, at) != 0xFF || (byteAt(d, at + 1) & 0xE0) != 0xE0)
        return std::nullopt;
    const unsigned b1 = byteAt(d, at + 1), b2 = byteAt(d, at + 2), b3 = byteAt(d, at + 3);
    Frame f;
    f.version = (b1 >> 3) & 3;
    const unsigned layerBits = (b1 >> 1) & 3;
    const unsigned bitrateIndex = b2 >> 4;
    const unsigned rateIndex = (b2 >> 2) & 3;
    if (f.version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    f.layer = 4 - static_cast<int>(layerBits);
    const bool mpeg1 = f.version == 3;

    // kbit/s: MPEG 1 layers I, II, III; MPEG 2/2.5 layer I; MPEG 2/2.5 layers II and III.
    static constexpr std::array<std::array<int, 15>, 5> kbps{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    }};
    static constexpr std::array<int, 3> mpeg1Rates{44100, 48000, 32000};
    const std::size_t row = mpeg1 ? std::size_t(f.layer - 1) : (f.layer == 1 ? 3 : 4);
    const int bitrate = kbps[row][bitrateIndex] * 1000;
    f.sampleRate = mpeg1Rates[rateIndex] >> (mpeg1 ? 0 : f.version == 2 ? 1 : 2);
    f.samples = f.layer == 1 ? 384 : (f.layer == 3 && !mpeg1 ? 576 : 1152);
    const int padding = (b2 >> 1) & 1;
    f.size = f.layer == 1 ? (12 * bitrate / f.sampleRate + padding) * 4
                          : f.samples / 8 * bitrate / f.sampleRate + padding;
    f.mono = (b3 >> 6) == 3;
    if (at + f.size > d.size())
        return std::nullopt;
    return f;
}

// Where the audio begins: after any ID3v2 tags and the zero bytes some taggers pad them with.
qsizetype audioStart(QByteArrayView d)
{
    qsizetype at = 0;
    while (startsWith(d, at, "ID3") && at + 10 <= d.size()) {
        quint32 size = 0;
        for (int i = 6; i < 10; ++i) {
            if (byteAt(d, at + i) & 0x80)
                return at;   // not a valid tag size: leave it for the frame check to refuse
            size = size << 7 | byteAt(d, at + i);
        }
        const bool footer = byteAt(d, at + 5) & 0x10;
        at += 10 + qsizetype(size) + (footer ? 10 : 0);
    }
    while (at < d.size() && d[at] == 0)
        ++at;
    return at;
}

bool isTrailer(QByteArrayView d, qsizetype at)
{
    return at == d.size() || startsWith(d, at, "TAG") || startsWith(d, at, "APETAGEX")
        || startsWith(d, at, "LYRICSBEGIN");
}

qint64 toNs(qint64 samples, int sampleRate)
{
    return samples * 1'000'000'000 / sampleRate;
}

// Length from a Xing/Info header in the first frame, when it carries a frame count.
std::optional<qint64> infoHeaderLengthNs(QByteArrayView d, qsizetype at, const Frame& f)
{
    if (f.layer != 3)
        return std::nullopt;
    const int sideInfo = f.version == 3 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
    qsizetype p = at + 4 + sideInfo;
    if (!(startsWith(d, p, "Xing") || startsWith(d, p, "Info")) || p + 8 > at + f.size)
        return std::nullopt;
    const quint32 flags = bigEndian32(d, p + 4);
    if (!(flags & 1) || p + 12 > at + f.size)
        return std::nullopt;
    const qint64 frames = bigEndian32(d, p + 8);
    qint64 samples = frames * f.samples;
    p += 12 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);

    // The LAME tag: encoder delay and end padding, 12 bits each, 21 bytes into it.
    if ((startsWith(d, p, "LAME") || startsWith(d, p, "Lav")) && p + 24 <= at + f.size) {
        const qint64 delay = byteAt(d, p + 21) << 4 | byteAt(d, p + 22) >> 4;
        const qint64 padding = (byteAt(d, p + 22) & 0x0F) << 8 | byteAt(d, p + 23);
        if (delay + padding < samples)
            samples -= delay + padding;
    }
    return toNs(samples, f.sampleRate);
}

} // namespace

std::optional<qint64> mpegAudioLengthNs(QByteArrayView data)
{
    const qsizetype start = audioStart(data);
    const std::optional<Frame> first = frameAt(data, start);
    if (!first)
        return std::nullopt;

    qint64 frames = 0;
    qsizetype at = start;
    for (std::optional<Frame> f = first; f && f->sameStream(*first); f = frameAt(data, at)) {
        ++frames;
        at += f->size;
    }
    // A lone frame followed by something else is a chance match in some other kind of file.
    if (frames == 1 && !isTrailer(data, at))
        return std::nullopt;

    if (std::optional<qint64> ns = infoHeaderLengthNs(data, start, *first))
        return ns;
    return toNs(frames * first->samples, first->sampleRate);
}

} // namespace sound
