#include "sound/Pipeline.h"

#include "platform/Exception.h"
#include "platform/Handler.h"
#include "sound/AudioOutputSigns.h"
#include "sound/Decoded.h"
#include "sound/Engine.h"
#include "sound/PcmFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <gst/gst.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace sound {

namespace {

constexpr qint64 kPieceFrames = 1024;   // 23 ms handed to an output at a time
constexpr std::size_t kHandedKept = 64;
// The audio sink's piece (`latency-time`, µs); its buffer stays at the default 200 ms, so the
// loop holds under load. 2 ms brought PipeWire's press-to-heard median from about 15–32 ms
// (10 ms, the default) to 9–21 ms; PulseAudio's stays within its goal either way.
constexpr gint64 kSinkPieceUs = 2000;
// How long the window waits at most for an output's stream to be made before it plays silently
// instead: a server that answers but links no stream (PipeWire while its session manager is
// away) must not freeze it.
constexpr GstClockTime kSettleWait = 200 * GST_MSECOND;
constexpr int kProbeEveryMs = 200;

[[noreturn]] void failWith(const QString& reason)
{
    throw platform::MediaError(reason.isEmpty() ? QStringLiteral("原因不明のエラー") : reason);
}

// The pipelines made before the engine was begun, waiting for it.
std::vector<Pipeline*>& waitingPipelines()
{
    static std::vector<Pipeline*> waiting;
    return waiting;
}

} // namespace

// ---- Outputs ----

// One stream to the sound server (or a silent sink): an appsrc fed by a pipeline, or by silence
// while it is the spare, into the audio sink.
struct Output {
    GstElement* bin = nullptr;
    GstElement* source = nullptr;
    bool heard = false;        // a real audio sink, not the silent one
    unsigned generation = 0;   // made since the last reset of the outputs
    std::mutex mutex;          // held while a piece is made and handed over, and to change the feeder
    Pipeline* feeder = nullptr;
    qint64 silencePts = 0;
};

namespace {

GstBuffer* silence(Output& output)
{
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, std::size_t(kPieceFrames * kFrameBytes), nullptr);
    gst_buffer_memset(buffer, 0, 0, std::size_t(kPieceFrames * kFrameBytes));
    GST_BUFFER_PTS(buffer) = GstClockTime(output.silencePts);
    GST_BUFFER_DURATION(buffer) = GstClockTime(nsOf(kPieceFrames));
    output.silencePts += nsOf(kPieceFrames);
    return buffer;
}

// Hands a piece to the output's source; the caller holds the output's mutex, so that no piece
// of a feeder that has just been changed slips in after the flush that follows the change.
void hand(Output& output, GstBuffer* buffer)
{
    if (!buffer)
        return;
    GstFlowReturn flow = GST_FLOW_OK;
    g_signal_emit_by_name(output.source, "push-buffer", buffer, &flow);
    gst_buffer_unref(buffer);
}

// The process's outputs: the sink they play into, the spare, and what tells that the sound
// server has changed. UI thread only.
struct Outputs {
    std::vector<Pipeline*> pipelines;   // every built pipeline, each with an output
    std::unique_ptr<Output> spare;
    bool chosen = false;
    QByteArray sink;           // the factory in use; empty: the silent sink
    unsigned generation = 0;
    QByteArray mark;           // the server's sockets as they were at the last reset
    QObject context;           // where the streaming threads' reports are queued to
    QFileSystemWatcher* watcher = nullptr;
    bool resetDue = false;
    std::unique_ptr<Output> probe;   // while silent for a stream not made: waits for its stream
    bool probing = false;
    int retries = 0;
    std::chrono::steady_clock::time_point lastReset{};
};

Outputs& outputs()
{
    static Outputs* all = new Outputs;   // never destroyed: outputs may outlive static objects
    return *all;
}

// The places where a sound server's socket lies for this process.
QStringList socketPaths()
{
    QStringList paths;
    for (const QString& entry : qEnvironmentVariable("PULSE_SERVER").split(u' ', Qt::SkipEmptyParts)) {
        QString path = entry;
        if (path.startsWith(QStringLiteral("unix:")))
            path = path.mid(5);
        if (path.startsWith(u'/'))
            paths << path;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        paths << runtime + QStringLiteral("/pulse/native");
    const QString pipewire = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR", runtime);
    if (!pipewire.isEmpty())
        paths << pipewire + u'/' + qEnvironmentVariable("PIPEWIRE_REMOTE", QStringLiteral("pipewire-0"));
    paths << QStringLiteral("/run/pulse/native");
    return paths;
}

// Which of those sockets exist, and which file each is: a restarted server makes its socket anew.
QByteArray socketMark()
{
    QByteArray mark;
    for (const QString& path : socketPaths()) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            mark += QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
                    + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
        mark += ';';
    }
    return mark;
}

void scheduleReset(int afterMs);

// The folders of the sockets, or the nearest that exists, watched for sockets made or removed.
void watchSockets()
{
    Outputs& all = outputs();
    if (!all.watcher) {
        all.watcher = new QFileSystemWatcher(&all.context);
        QObject::connect(all.watcher, &QFileSystemWatcher::directoryChanged, &all.context, [] {
            watchSockets();
            if (socketMark() != outputs().mark)
                scheduleReset(0);
        });
    }
    QStringList folders;
    for (const QString& path : socketPaths()) {
        QString folder = QFileInfo(path).path();
        while (!QFileInfo(folder).isDir() && folder.count(u'/') > 1)
            folder = QFileInfo(folder).path();
        if (QFileInfo(folder).isDir() && folder != QStringLiteral("/") && !folders.contains(folder))
            folders << folder;
    }
    const QStringList watched = all.watcher->directories();
    for (const QString& folder : watched)
        if (!folders.contains(folder))
            all.watcher->removePath(folder);
    for (const QString& folder : folders)
        if (!watched.contains(folder))
            all.watcher->addPath(folder);
}

// The sink to play into now: the engine's choice, or, where the engine found none and a server
// has come since, the one found now. Empty: the silent sink.
QByteArray chooseSink()
{
    const Engine& engine = WaitEngine();
    if (!engine.sink.isEmpty())
        return engine.sink;
    static QByteArray found;
    if (found.isEmpty() && HasAudioOutputSigns(SystemAudioPlaces()))
        found = FindAudioOutput();
    return found;
}

QByteArray currentSink()
{
    Outputs& all = outputs();
    if (!all.chosen) {
        all.chosen = true;
        all.sink = chooseSink();
        all.mark = socketMark();
        watchSockets();
    }
    return all.sink;
}

void outputFailed(unsigned generation);

// Runs in whichever thread posts the message. An output that fails (its server or its sink went
// away) has every output made again; one of an older generation is already gone.
GstBusSyncReply outputMessage(GstBus*, GstMessage* message, gpointer data)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        const unsigned generation = static_cast<Output*>(data)->generation;
        QMetaObject::invokeMethod(&outputs().context, [generation] { outputFailed(generation); }, Qt::QueuedConnection);
    }
    // Nobody reads the bus otherwise: nothing may pile up in it.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Whether the output stands in PAUSED or PLAYING, its stream made, waiting at most `wait` for a
// change of state under way to end.
bool settled(Output& output, GstClockTime wait)
{
    GstState state = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn result = gst_element_get_state(output.bin, &state, nullptr, wait);
    return (result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL) && state >= GST_STATE_PAUSED;
}

void takeDown(std::unique_ptr<Output> output)
{
    // Synchronous: the streaming thread is gone when it returns.
    gst_element_set_state(output->bin, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(output->bin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(output->bin);
}

void destroy(std::unique_ptr<Output> output)
{
    if (!output)
        return;
    // A stream still being made holds the sink until the server answers, which a server without
    // its session manager never does (libpulse gives up after half a minute): such an output is
    // taken down in a thread of its own, so the window never waits for it.
    if (gst_element_get_state(output->bin, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) {
        std::thread([output = std::move(output)]() mutable { takeDown(std::move(output)); }).detach();
        return;
    }
    takeDown(std::move(output));
}

void needData(GstElement*, guint, gpointer data)
{
    auto* output = static_cast<Output*>(data);
    std::lock_guard lock(output->mutex);
    hand(*output, output->feeder ? output->feeder->NextPiece() : silence(*output));
}

gboolean seekData(GstElement*, guint64 ns, gpointer data)
{
    auto* output = static_cast<Output*>(data);
    std::lock_guard lock(output->mutex);
    if (output->feeder)
        output->feeder->MoveTo(ns);
    else
        output->silencePts = qint64(ns);
    return TRUE;
}

std::unique_ptr<Output> makeOutput(const QByteArray& sinkFactory)
{
    auto output = std::make_unique<Output>();
    // Of no generation until it is open: the error of a sink that finds no server is expected.
    output->generation = ~0u;
    output->bin = gst_pipeline_new(nullptr);
    if (!output->bin)
        return nullptr;
    gst_object_ref_sink(output->bin);
    GstElement* source = gst_element_factory_make(kSoundSource, nullptr);
    GstElement* sink = sinkFactory.isEmpty() ? gst_element_factory_make(kSilentSink, nullptr)
                                             : gst_element_factory_make(sinkFactory.constData(), nullptr);
    if (!source || !sink) {
        if (source)
            gst_object_unref(gst_object_ref_sink(source));
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        gst_object_unref(output->bin);
        return nullptr;
    }
    output->source = source;
    output->heard = !sinkFactory.isEmpty();
    GstCaps* caps = gst_caps_from_string(kPcmCaps);
    // Seekable: a flushing seek moves the place, and the feeder hears of it (seek-data).
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "stream-type", 1, "max-bytes",
                 guint64(2 * kPieceFrames * kFrameBytes), nullptr);
    gst_caps_unref(caps);
    g_signal_connect(source, "need-data", G_CALLBACK(needData), output.get());
    g_signal_connect(source, "seek-data", G_CALLBACK(seekData), output.get());
    // A real sink plays as the data comes: no clock decides when a stream that waited starts.
    // The silent one keeps time, so that a play lasts as long as the sound.
    g_object_set(sink, "sync", output->heard ? FALSE : TRUE, nullptr);
    // Small pieces: on PipeWire the stream's pieces set the graph's cycle, which a cue waits for.
    if (output->heard)
        g_object_set(sink, "latency-time", kSinkPieceUs, nullptr);
    gst_bin_add_many(GST_BIN(output->bin), source, sink, nullptr);
    GstBus* bus = gst_element_get_bus(output->bin);
    gst_bus_set_sync_handler(bus, &outputMessage, output.get(), nullptr);
    gst_object_unref(bus);
    if (!gst_element_link(source, sink) || gst_element_set_state(output->bin, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        const bool heard = output->heard;
        destroy(std::move(output));
        // No server answers (yet): silent until it does.
        return heard ? makeOutput({}) : nullptr;
    }
    output->generation = outputs().generation;
    return output;
}

// At rest: corked (PAUSED), the data flushed and the place set; the stream stays open. A new
// output (READY) is given its place before it streams, and nothing waits for its stream. One
// that has not settled within kSettleWait is left as it is: false.
bool rest(Output& output, qint64 ns)
{
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(output.bin, &state, &pending, 0);
    if (state <= GST_STATE_READY && pending == GST_STATE_VOID_PENDING) {
        // The source keeps the place until it starts.
        gst_element_send_event(output.source, gst_event_new_seek(1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET,
                                                                 ns, GST_SEEK_TYPE_NONE, -1));
        return gst_element_set_state(output.bin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    }
    // The flush waits for the streaming thread, which may wait for the server.
    if (!settled(output, kSettleWait))
        return false;
    gst_element_set_state(output.bin, GST_STATE_PAUSED);
    gst_element_seek(output.bin, 1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_NONE, -1);
    return true;
}

// A new output on the sink given, resting at the start; nothing when it cannot be.
std::unique_ptr<Output> restingOutput(const QByteArray& sinkFactory)
{
    std::unique_ptr<Output> output = makeOutput(sinkFactory);
    if (output && !rest(*output, 0))
        destroy(std::move(output));
    return output;
}

void makeSpare()
{
    Outputs& all = outputs();
    if (!all.spare)
        all.spare = restingOutput(currentSink());
}

std::unique_ptr<Output> takeOutput(Pipeline* feeder)
{
    Outputs& all = outputs();
    std::unique_ptr<Output> output;
    if (all.spare && all.spare->generation == all.generation)
        output = std::move(all.spare);
    else
        output = makeOutput(currentSink());
    if (!output)
        return output;
    {
        std::lock_guard lock(output->mutex);
        output->feeder = feeder;
    }
    // The next file opened finds a spare at once.
    QTimer::singleShot(0, &all.context, &makeSpare);
    return output;
}

void giveBack(std::unique_ptr<Output> output)
{
    if (!output)
        return;
    {
        std::lock_guard lock(output->mutex);
        output->feeder = nullptr;
    }
    Outputs& all = outputs();
    if (all.spare || output->generation != all.generation) {
        destroy(std::move(output));
        return;
    }
    if (!rest(*output, 0)) {
        destroy(std::move(output));
        return;
    }
    all.spare = std::move(output);
}

// While the outputs are silent because the server made no stream: one output on the server
// waits for its stream, looked at now and then; once it is made (WirePlumber is back), every
// output is made on the server again. Only this one output waits, however long it takes.
void watchProbe()
{
    Outputs& all = outputs();
    if (!all.sink.isEmpty()) {   // the outputs were made on a server since
        all.probing = false;
        destroy(std::move(all.probe));
        return;
    }
    if (!all.probe) {
        all.probe = restingOutput(chooseSink());
        if (all.probe && !all.probe->heard)   // no server answers: not a probe
            destroy(std::move(all.probe));
    } else if (settled(*all.probe, 0)) {
        all.probing = false;
        ResetOutputs();
        return;
    }
    QTimer::singleShot(kProbeEveryMs, &all.context, &watchProbe);
}

void scheduleReset(int afterMs)
{
    Outputs& all = outputs();
    if (all.resetDue)
        return;
    all.resetDue = true;
    QTimer::singleShot(afterMs, &all.context, [] {
        outputs().resetDue = false;
        ResetOutputs();
    });
}

// A burst of failures (a server going away fails every output) makes one reset; resets follow
// one another at most twice a second.
void outputFailed(unsigned generation)
{
    using namespace std::chrono;
    if (generation != outputs().generation)
        return;
    const auto since = steady_clock::now() - outputs().lastReset;
    scheduleReset(since < 500ms ? int(duration_cast<milliseconds>(500ms - since).count()) : 0);
}

} // namespace

// ---- Pipeline ----

// Only queues a call into the UI thread. Queued calls to a pipeline that is gone are dropped by
// Qt, and none is queued after the output has been given back.
void Pipeline::postEnded()
{
    const unsigned run = runs_;
    QMetaObject::invokeMethod(this, [this, run] {
        if (run == runs_)
            emit Ended();
    }, Qt::QueuedConnection);
}

Pipeline::Pipeline(const QString& path, bool id3Tagged, qint64 lengthNs)
    : path_(path), id3Tagged_(id3Tagged), lengthNs_(lengthNs)
{
    if (EngineStarted()) {
        build();
        return;
    }
    waiting_ = true;
    std::vector<Pipeline*>& waiting = waitingPipelines();
    if (waiting.empty())
        connect(&EngineNotices(), &EngineNotice::Ready, &EngineNotices(), [] {
            // Every waiting pipeline learns the result before the report; the report's own
            // event loop closes the players while it is on the screen.
            const std::vector<Pipeline*> ready = std::exchange(waitingPipelines(), {});
            const Engine& engine = WaitEngine();
            for (Pipeline* pipeline : ready)
                pipeline->engineReady();
            if (!engine.ready && !ready.empty())
                platform::RunHandler([&] { failWith(engine.error); });
        }, Qt::SingleShotConnection);
    waiting.push_back(this);
}

Pipeline::~Pipeline()
{
    std::erase(waitingPipelines(), this);
    release();
}

void Pipeline::build()
{
    const Engine& engine = WaitEngine();
    if (!engine.ready)
        failWith(engine.error);
    decoded_ = std::make_unique<Decoded>(QFile::encodeName(path_), id3Tagged_, framesOf(lengthNs_), this,
                                         [this](bool failed) { DecodingOver(failed); });
    if (!decoded_->Started()) {
        decoded_.reset();
        failWith({});
    }
    output_ = takeOutput(this);
    if (!output_) {
        decoded_.reset();
        failWith({});
    }
    outputs().pipelines.push_back(this);
    restAt(0);
}

void Pipeline::engineReady()
{
    if (!waiting_)
        return;
    waiting_ = false;
    if (!WaitEngine().ready) {
        emit Unavailable();
        return;
    }
    try {
        build();
    } catch (const platform::MediaError&) {
        emit Failed();
    }
}

bool Pipeline::ensureBuilt()
{
    // A pipeline whose engine cannot start stays waiting: the engine's Ready reports it.
    if (waiting_ && WaitEngine().ready) {
        std::erase(waitingPipelines(), this);
        engineReady();
    }
    return output_ != nullptr;
}

void Pipeline::release()
{
    std::erase(outputs().pipelines, this);
    if (decoded_)
        decoded_->Abandon();
    giveBack(std::move(output_));
    decoded_.reset();
}

void Pipeline::DecodingOver(bool failed)
{
    if (decoded_)
        decoded_->Stop();
    if (failed)
        emit Failed();
}

bool Pipeline::restAt(qint64 fromMs)
{
    playing_ = false;
    restingAt_.reset();
    if (!rest(*output_, fromMs * GST_MSECOND))
        return false;
    restingAt_ = fromMs;
    return true;
}

bool Pipeline::Start(qint64 fromMs)
{
    if (!ensureBuilt())
        return false;
    // A server that has come, gone or come back since, and the watch has not told yet: the
    // outputs are made on what there is now first.
    if (socketMark() != outputs().mark)
        ResetOutputs();
    // An output whose stream the server has not made by now: this play is silent, and so are the
    // others until the server makes streams again.
    if (output_ && output_->heard && !(restingAt_ == fromMs ? settled(*output_, kSettleWait) : restAt(fromMs)))
        ResetOutputs(true);
    if (!output_)
        return false;
    // The silent sink keeps time by the clock: resting in PAUSED, it would start as late as it
    // waited. It has no stream to keep open, so it starts afresh from READY.
    if (!output_->heard) {
        gst_element_set_state(output_->bin, GST_STATE_READY);
        restAt(fromMs);
        MoveTo(quint64(fromMs) * GST_MSECOND);   // the place at once, not when the source asks
    }
    ++runs_;
    restingAt_.reset();
    playing_ = gst_element_set_state(output_->bin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    if (!playing_)
        restAt(0);
    return playing_;
}

void Pipeline::Halt()
{
    ++runs_;
    // An output whose stream was never made is not sounding either.
    if (output_ && restingAt_ != 0 && !restAt(0))
        ResetOutputs(true);
}

bool Pipeline::Continue()
{
    if (!output_ || !playing_)
        return Start(0);
    ++runs_;
    std::lock_guard outputLock(output_->mutex);
    GstBuffer* piece = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (atEnd_) {
            // The output waits for more: the start follows the last piece it was given.
            atEnd_ = false;
            frame_ = 0;
            piece = pieceLocked();
        } else {
            goOn_ = true;
        }
    }
    hand(*output_, piece);
    return true;
}

std::optional<qint64> Pipeline::Position() const
{
    if (!output_)
        return std::nullopt;
    gint64 ns = -1;
    const bool known = playing_ && gst_element_query_position(output_->bin, GST_FORMAT_TIME, &ns) && ns >= 0;
    std::lock_guard lock(mutex_);
    if (known && !handed_.empty()) {
        // The piece being heard, and how far into it.
        auto it = std::upper_bound(handed_.begin(), handed_.end(), qint64(ns),
                                   [](qint64 at, const Piece& piece) { return at < piece.pts; });
        if (it == handed_.begin())
            heardFrame_ = it->frame;
        else {
            --it;
            heardFrame_ = it->frame + std::min(framesOf(ns - it->pts), it->frames);
        }
    }
    // While the sink cannot tell (a play's first moments), or nothing was handed since the
    // place was set, the place last heard: what was handed lies ahead of it.
    return nsOf(heardFrame_) / 1'000'000;
}

GstBuffer* Pipeline::NextPiece()
{
    std::lock_guard lock(mutex_);
    return pieceLocked();
}

void Pipeline::MoveTo(quint64 ns)
{
    std::lock_guard lock(mutex_);
    frame_ = framesOf(qint64(ns));
    heardFrame_ = frame_;
    pts_ = qint64(ns);
    atEnd_ = false;
    goOn_ = false;
    handed_.clear();
}

// The next piece of the sound for the output, or nothing at the end (Ended is then reported,
// once). Called with mutex_ held.
GstBuffer* Pipeline::pieceLocked()
{
    for (int pass = 0; pass < 3; ++pass) {
        qint64 end = framesOf(lengthNs_);
        if (const std::optional<qint64> total = decoded_ ? decoded_->Total() : std::optional<qint64>(0))
            end = std::min(end, *total);
        if (frame_ >= end) {
            if (goOn_) {
                goOn_ = false;
                frame_ = 0;
                continue;
            }
            if (!atEnd_) {
                atEnd_ = true;
                postEnded();
            }
            return nullptr;
        }
        const qint64 want = std::min(kPieceFrames, end - frame_);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, std::size_t(want * kFrameBytes), nullptr);
        GstMapInfo map;
        qint64 got = 0;
        if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
            got = decoded_->Read(frame_, want, reinterpret_cast<char*>(map.data));
            gst_buffer_unmap(buffer, &map);
        }
        if (got == 0) {
            // The decoding ended short of the measured length: that is the end.
            gst_buffer_unref(buffer);
            lengthNs_ = nsOf(frame_);
            continue;
        }
        gst_buffer_set_size(buffer, gssize(got * kFrameBytes));
        GST_BUFFER_PTS(buffer) = GstClockTime(pts_);
        GST_BUFFER_DURATION(buffer) = GstClockTime(nsOf(got));
        handed_.push_back({pts_, frame_, got});
        if (handed_.size() > kHandedKept)
            handed_.pop_front();
        pts_ += nsOf(got);
        frame_ += got;
        return buffer;
    }
    return nullptr;
}

void ResetOutputs(bool silentForNow)
{
    Outputs& all = outputs();
    all.lastReset = std::chrono::steady_clock::now();
    ++all.generation;
    // Every output goes to NULL before any is made again: only then do the sinks of the process
    // give up the server connection they share.
    struct Was {
        Pipeline* pipeline;
        std::optional<qint64> playingAt;
    };
    std::vector<Was> was;
    for (Pipeline* pipeline : all.pipelines) {
        bool atEnd = false;
        {
            std::lock_guard lock(pipeline->mutex_);
            atEnd = pipeline->atEnd_;
        }
        // A play that ran out rests at the start; one that was sounding goes on from its place.
        std::optional<qint64> at;
        if (pipeline->playing_ && !atEnd)
            at = pipeline->Position().value_or(0);
        was.push_back({pipeline, at});
        std::unique_ptr<Output> output = std::move(pipeline->output_);
        {
            std::lock_guard lock(output->mutex);
            output->feeder = nullptr;
        }
        destroy(std::move(output));
    }
    destroy(std::move(all.spare));
    all.chosen = true;
    // After an output whose stream was not made, silent until a probe's stream is (watchProbe).
    const QByteArray wanted = chooseSink();
    const bool unsettled = silentForNow && !wanted.isEmpty();
    all.sink = unsettled ? QByteArray() : wanted;
    destroy(std::move(all.probe));
    all.mark = socketMark();
    watchSockets();
    bool silent = false;
    for (const Was& w : was) {
        Pipeline* pipeline = w.pipeline;
        pipeline->output_ = makeOutput(all.sink);
        if (!pipeline->output_) {
            std::erase(all.pipelines, pipeline);
            continue;
        }
        {
            std::lock_guard lock(pipeline->output_->mutex);
            pipeline->output_->feeder = pipeline;
        }
        silent = silent || !pipeline->output_->heard;
        pipeline->restAt(w.playingAt.value_or(0));
        if (w.playingAt)
            pipeline->playing_ = gst_element_set_state(pipeline->output_->bin, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
        if (pipeline->playing_)
            pipeline->restingAt_.reset();
    }
    // A play that goes on must not wait for a stream the server does not make: one that has not
    // settled by the time a play would goes on silently instead, and so ends in time.
    const bool resumed = std::any_of(was.begin(), was.end(), [](const Was& w) { return w.playingAt.has_value(); });
    if (resumed && !silent)
        QTimer::singleShot(int(kSettleWait / GST_MSECOND), &all.context, [generation = all.generation] {
            if (generation != outputs().generation)
                return;
            for (Pipeline* pipeline : outputs().pipelines)
                if (pipeline->playing_ && pipeline->output_->heard && !settled(*pipeline->output_, 0)) {
                    ResetOutputs(true);
                    return;
                }
        });
    makeSpare();
    if (unsettled) {
        // The server answers but makes no stream: silent until it does.
        if (!std::exchange(all.probing, true))
            QTimer::singleShot(kProbeEveryMs, &all.context, &watchProbe);
    } else if (silent && !wanted.isEmpty() && all.retries < 6) {
        // A socket that is there while no server answers yet: try again a few times, a little
        // later each time.
        QTimer::singleShot(200 << all.retries, &all.context, [] {
            if (outputs().pipelines.empty() || outputs().pipelines.front()->output_->heard)
                return;
            ResetOutputs();
        });
        ++all.retries;
    } else if (!silent) {
        all.retries = 0;
    }
}

} // namespace sound
