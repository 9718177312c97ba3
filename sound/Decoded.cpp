#include "sound/Decoded.h"

#include "sound/PcmFormat.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace sound {

namespace {

// The file's bytes as libmpg123 reads them: seekable, so that it can check the frame after the
// first (a lone frame in some other kind of file is no MPEG audio) and count every frame.
struct Bytes {
    const QByteArray& data;
    qint64 at = 0;
};

mpg123_ssize_t readBytes(void* handle, void* to, size_t count)
{
    auto* bytes = static_cast<Bytes*>(handle);
    const qint64 n = std::clamp<qint64>(bytes->data.size() - bytes->at, 0, qint64(count));
    if (n > 0)
        std::memcpy(to, bytes->data.constData() + bytes->at, size_t(n));
    bytes->at += n;
    return mpg123_ssize_t(n);
}

off_t seekBytes(void* handle, off_t offset, int whence)
{
    auto* bytes = static_cast<Bytes*>(handle);
    const qint64 from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? bytes->at : bytes->data.size();
    if (from + offset < 0)
        return -1;
    bytes->at = from + offset;   // past the end as lseek allows: reads give nothing there
    return off_t(bytes->at);
}

// One libmpg123 stream over the bytes, deleted with it. `playing`: to the one format of
// sound/PcmFormat.h (mono made stereo, other rates resampled); else in the file's own rate,
// to measure it.
class Stream {
public:
    Stream(const QByteArray& data, bool playing) : bytes_{data}
    {
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_)
            return;
        // Gapless: the encoder's delay and padding (a LAME tag's) and the decoder's delay go.
        // Quiet: libmpg123 would write what it finds odd to stderr.
        long flags = MPG123_GAPLESS | MPG123_QUIET | MPG123_SKIP_ID3V2 | MPG123_FORCE_STEREO;
        open_ = mpg123_param(handle_, MPG123_FLAGS, flags, 0) == MPG123_OK;
        if (playing) {
            open_ = open_ && mpg123_param(handle_, MPG123_FORCE_RATE, long(kRate), 0) == MPG123_OK
                && mpg123_format_none(handle_) == MPG123_OK
                && mpg123_format(handle_, long(kRate), MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK;
        }
        open_ = open_ && mpg123_replace_reader_handle(handle_, &readBytes, &seekBytes, nullptr) == MPG123_OK
            && mpg123_open_handle(handle_, &bytes_) == MPG123_OK;
        // The first frame is found, checked and its format known, or it is no MPEG audio.
        long rate = 0;
        int channels = 0, encoding = 0;
        open_ = open_ && mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK && rate > 0;
        rate_ = rate;
    }
    ~Stream()
    {
        if (handle_)
            mpg123_delete(handle_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool Open() const { return open_; }
    long Rate() const { return rate_; }
    mpg123_handle* Handle() const { return handle_; }

private:
    Bytes bytes_;
    mpg123_handle* handle_ = nullptr;
    bool open_ = false;
    long rate_ = 0;
};

} // namespace

std::shared_ptr<Decoded> Decoded::Open(const QByteArray& bytes)
{
    // Measured in the file's own rate: resampled, the count of samples is off by one now and then.
    Stream stream(bytes, false);
    if (!stream.Open() || mpg123_scan(stream.Handle()) != MPG123_OK)
        return nullptr;
    const off_t samples = mpg123_length(stream.Handle());
    if (samples <= 0)
        return nullptr;
    // Rounded up to the next nanosecond, so that the frames it holds at 44.1 kHz (framesOf) are
    // every frame decoded: rounded down, the last one was cut off each time round the loop.
    const qint64 rate = stream.Rate();
    return std::shared_ptr<Decoded>(new Decoded(bytes, (qint64(samples) * 1'000'000'000 + rate - 1) / rate));
}

Decoded::Decoded(QByteArray bytes, qint64 lengthNs) : file_(std::move(bytes)), lengthNs_(lengthNs) {}

void Decoded::Begin(QObject* context, std::function<void(bool failed)> over)
{
    bytes_.reserve(std::size_t((framesOf(lengthNs_) + kRate / 10) * kFrameBytes));
    thread_ = std::thread([this, context, over = std::move(over)]() mutable { decode(context, std::move(over)); });
}

// The decoding's thread.
void Decoded::decode(QObject* context, std::function<void(bool)> over)
{
    Stream stream(file_, true);
    std::array<unsigned char, 16 * 1024> piece;
    int result = stream.Open() ? MPG123_OK : MPG123_ERR;
    while (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
        size_t done = 0;
        result = mpg123_read(stream.Handle(), piece.data(), piece.size(), &done);
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                break;
            const char* from = reinterpret_cast<const char*>(piece.data());
            bytes_.insert(bytes_.end(), from, from + (done - done % kFrameBytes));
        }
        more_.notify_all();
    }
    bool failed = false;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        failed = bytes_.empty();
    }
    more_.notify_all();
    QMetaObject::invokeMethod(context, [over = std::move(over), failed] { over(failed); }, Qt::QueuedConnection);
}

qint64 Decoded::Read(qint64 from, qint64 count, char* to)
{
    std::unique_lock lock(mutex_);
    const auto have = [&] { return qint64(bytes_.size()) / kFrameBytes; };
    while (from >= have() && !done_ && !abandoned_)
        more_.wait_for(lock, std::chrono::milliseconds(50));
    const qint64 n = std::clamp<qint64>(have() - from, 0, count);
    if (n > 0)
        std::memcpy(to, bytes_.data() + from * kFrameBytes, std::size_t(n * kFrameBytes));
    return n;
}

std::optional<qint64> Decoded::Total()
{
    std::lock_guard lock(mutex_);
    if (!done_)
        return std::nullopt;
    return qint64(bytes_.size()) / kFrameBytes;
}

void Decoded::Abandon()
{
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    more_.notify_all();
}

void Decoded::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    more_.notify_all();
}

} // namespace sound
