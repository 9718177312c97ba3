/*
 * Records what a sink plays into one mono sample array whose indexes correspond to moments on the
 * steady clock, and finds known sounds in it. GStreamer hands each buffer with its time to
 * received(), which places it by that time; TimeOf and IndexAt convert between the two scales.
 * DecodeSound turns a sound file into the same mono form. A mutex guards the array between the
 * pipeline's thread and Lag().
 */
#include "tests/support/SinkRecorder.h"

#include "sound/Decoded.h"
#include "sound/PcmFormat.h"
#include "tests/support/SoundSearch.h"

#include <QFile>
#include <QTest>
#include <gst/gst.h>

#include <algorithm>

namespace bingotest {

namespace {

using std::chrono::nanoseconds;

// One channel of 32-bit floats, so a buffer's size divided by sizeof(float) is its number of
// samples.
const char* const kMonoCaps = "audio/x-raw,format=F32LE,channels=1,rate=44100,layout=interleaved";

GstElement* launch(const QString& description)
{
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    // A parse can set an error and still return a usable element, so the error is only logged and
    // the caller tests the pointer.
    GstElement* bin = gst_parse_launch(description.toUtf8().constData(), &error);
    if (error) {
        qWarning("recorder: %s", error->message);
        g_clear_error(&error);
    }
    return bin;
}

} // namespace

std::vector<float> DecodeSound(const QString& path)
{
    static_assert(kSoundRate == sound::kRate && sound::kChannels == 2);
    std::vector<float> samples;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return samples;
    // The end of the decoding is not awaited (the reads wait for it), but its context outlives
    // the decoding's thread, which reports to it.
    QObject context;
    const std::shared_ptr<sound::Decoded> decoded = sound::Decoded::Open(file.readAll());
    if (!decoded)
        return samples;
    decoded->Begin(&context, [](bool) {});
    constexpr qint64 kPiece = 4096;
    std::vector<qint16> piece(std::size_t(kPiece * sound::kChannels));
    // Positions and counts are in frames, one sample for each channel, so the buffer holds kPiece
    // times the channel count.
    for (qint64 at = 0;;) {
        const qint64 n = decoded->Read(at, kPiece, reinterpret_cast<char*>(piece.data()));
        if (n == 0)
            break;
        // The mean of both channels scaled to -1..1: halving and dividing by 32768 make 65536. Two
        // samples of 16384 give 0.5.
        for (std::size_t i = 0; i < std::size_t(n); ++i)
            samples.push_back(float(piece[2 * i] + piece[2 * i + 1]) / 65536.0f);
        at += n;
    }
    return samples;
}

SinkRecorder::SinkRecorder(const QString& monitor)
{
    // Each buffer carries the moment of its first sample on the pipeline clock, which is made
    // the system's monotonic clock, the steady clock's own: lost samples leave a gap in time
    // instead of shifting what follows.
    // The recorder stays on its sink when another becomes the default: WirePlumber moves a
    // monitor's recorder to the new default's monitor otherwise.
    bin_ = launch(QStringLiteral("pulsesrc device=%1 buffer-time=2000000 latency-time=10000"
                                 " stream-properties=\"props,node.dont-move=(string)true\" ! audioconvert"
                                 " ! audioresample ! %2 ! fakesink name=out").arg(monitor, kMonoCaps));
    if (!bin_)
        return;
    GstClock* clock = gst_system_clock_obtain();
    g_object_set(clock, "clock-type", GST_CLOCK_TYPE_MONOTONIC, nullptr);
    gst_pipeline_use_clock(GST_PIPELINE(bin_), clock);
    gst_object_unref(clock);
    GstElement* out = gst_bin_get_by_name(GST_BIN(bin_), "out");
    // The handoff signal is off by default. Without sync the sink passes buffers on at once
    // instead of holding them until their time.
    g_object_set(out, "signal-handoffs", TRUE, "sync", FALSE, nullptr);
    // Runs on a streaming thread of the pipeline, which is why received() takes the lock.
    g_signal_connect(out, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
                         auto* self = static_cast<SinkRecorder*>(data);
                         GstMapInfo map;
                         if (!GST_BUFFER_PTS_IS_VALID(buffer) || !gst_buffer_map(buffer, &map, GST_MAP_READ))
                             return;
                         // A buffer's timestamp counts from the pipeline's base time; the sum is
                         // the absolute time on the monotonic clock.
                         const auto at = nanoseconds(std::int64_t(gst_element_get_base_time(self->bin_) + GST_BUFFER_PTS(buffer)));
                         self->received(at, reinterpret_cast<const float*>(map.data), map.size / sizeof(float));
                         gst_buffer_unmap(buffer, &map);
                     }),
                     this);
    gst_object_unref(out);
    if (gst_element_set_state(bin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // With the pointer cleared, Stop has nothing to do and no samples ever arrive.
        gst_object_unref(bin_);
        bin_ = nullptr;
    }
}

SinkRecorder::~SinkRecorder()
{
    Stop();
}

void SinkRecorder::Stop()
{
    if (!bin_)
        return;
    // Going to NULL ends the streaming threads, so no handoff reaches this object after the
    // release. The samples stay for searching.
    gst_element_set_state(bin_, GST_STATE_NULL);
    gst_object_unref(bin_);
    bin_ = nullptr;
}

bool SinkRecorder::WaitUntilLive()
{
    // Samples that merely arrive are not enough: a backlog still being worked off shows as a large
    // lag. Events are processed during the wait.
    return QTest::qWaitFor([this] {
        const std::optional<std::chrono::milliseconds> lag = Lag();
        return lag && *lag < std::chrono::milliseconds(200);
    }, 10000);
}

std::optional<std::chrono::milliseconds> SinkRecorder::Lag()
{
    std::lock_guard lock(mutex_);
    if (samples_.empty())
        return std::nullopt;
    // The index one past the last sample gives the moment at which the recording so far ends.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - TimeOf(samples_.size()));
}

void SinkRecorder::received(nanoseconds at, const float* data, std::size_t count)
{
    std::lock_guard lock(mutex_);
    // The first buffer fixes the time of index 0, and IndexAt below relies on it.
    if (!origin_)
        origin_ = at;
    const std::size_t first = IndexAt(SteadyTime(at));
    // Growing with zeros turns a gap into silence. At 44100 Hz, 441 samples at the origin and then
    // a buffer 20 ms after it leave 441 to 881 at zero, and the buffer starts at 882.
    if (samples_.size() < first + count)
        samples_.resize(first + count, 0.0f);
    std::copy(data, data + count, samples_.begin() + std::ptrdiff_t(first));
}

SteadyTime SinkRecorder::TimeOf(std::size_t i) const
{
    // Rounds down to whole nanoseconds: at 44100 Hz, sample 1 lies at 22675 ns.
    return SteadyTime(origin_.value_or(nanoseconds(0)) + nanoseconds(std::int64_t(i) * 1'000'000'000 / kSoundRate));
}

std::size_t SinkRecorder::IndexAt(SteadyTime t) const
{
    const auto since = t.time_since_epoch() - origin_.value_or(nanoseconds(0));
    // The added half second rounds to the nearest sample, which undoes the rounding down in
    // TimeOf: 22675 ns times 44100 is 999967500, which would give 0 without it and gives 1 with
    // it. Times before the origin become index 0.
    return std::size_t(std::max<std::int64_t>(0, (since.count() * kSoundRate + 500'000'000) / 1'000'000'000));
}

std::optional<SteadyTime> SinkRecorder::Find(const std::vector<float>& start, SteadyTime from, SteadyTime to) const
{
    return FindTogether({start}, from, to).front();
}

std::vector<std::optional<SteadyTime>> SinkRecorder::FindTogether(const std::vector<std::vector<float>>& sounds,
                                                                  SteadyTime from, SteadyTime to) const
{
    std::vector<std::optional<SteadyTime>> found;
    // The search works on indexes, so the limits are converted on the way in and the hits on the
    // way out. A sound that was not found keeps its place as nullopt.
    for (const std::optional<std::size_t>& at : bingotest::FindTogether(samples_, sounds, IndexAt(from), IndexAt(to)))
        found.push_back(at ? std::optional(TimeOf(*at)) : std::nullopt);
    return found;
}

} // namespace bingotest
