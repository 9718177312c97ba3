#include "platform/SoundPipeline.h"

#include "platform/Exception.h"
#include "platform/SoundEngine.h"

#include <QFile>

namespace platform {

namespace {

[[noreturn]] void failUnknown()
{
    throw MediaError(QStringLiteral("原因不明のエラー"));
}

} // namespace

SoundPipeline::SoundPipeline(const QString& path, bool id3Tagged) : path_(path), id3Tagged_(id3Tagged)
{
    if (SoundEngineStarted()) {
        start();
        return;
    }
    waiting_ = true;
    connect(&SoundEngineNotices(), &SoundEngineNotice::Ready, this, [this] { ensureBuilt(); },
            Qt::SingleShotConnection);
}

bool SoundPipeline::ensureBuilt()
{
    if (waiting_) {
        waiting_ = false;
        try {
            start();
        } catch (const MediaError&) {
            emit Failed();
        }
    }
    return pipeline_ != nullptr;
}

void SoundPipeline::start()
{
    const SoundEngine& engine = WaitSoundEngine();
    if (!engine.module)
        failUnknown();
    const BingoSoundEvents events{this, &SoundPipeline::ended, &SoundPipeline::failed, &SoundPipeline::prerolledIn};
    pipeline_ = engine.module->open(QFile::encodeName(path_).constData(), id3Tagged_, engine.realOutput, &events);
    if (!pipeline_)
        failUnknown();
    module_ = engine.module;
}

SoundPipeline::~SoundPipeline()
{
    release();
}

void SoundPipeline::release()
{
    if (!pipeline_)
        return;
    // The streaming threads are gone when it returns, so no event comes after it.
    module_->close(pipeline_);
    pipeline_ = nullptr;
}

bool SoundPipeline::Play()
{
    return ensureBuilt() && module_->play(pipeline_);
}

// A pipeline still waiting for the engine stands at the start, paused; so does one that failed
// to build, which plays no more.
void SoundPipeline::Pause()
{
    if (pipeline_)
        module_->pause(pipeline_);
}

void SoundPipeline::Rewind()
{
    if (!pipeline_)
        return;
    // A seek refused before the first preroll needs nothing more: nothing has played then and
    // the pipeline is at the start. One refused later is retried when it can be.
    const bool done = module_->rewind(pipeline_);
    rewindPending_ = !done && prerolled_;
    // The flush has passed the sinks when the seek returns: an end reported until now, even one
    // that raced with the seek, is older than the rewind.
    ++rewinds_;
}

std::optional<qint64> SoundPipeline::Position() const
{
    long long ms = 0;
    if (!pipeline_ || !module_->position(pipeline_, &ms))
        return std::nullopt;
    return ms;
}

void SoundPipeline::prerolled()
{
    prerolled_ = true;
    if (rewindPending_)
        Rewind();
}

// The events come in whichever thread posts them, often a streaming thread holding pipeline
// locks: they only queue a call into the UI thread. Queued calls to a pipeline that is gone are
// dropped by Qt, and none is queued after release() has stopped the threads.
void SoundPipeline::ended(void* self)
{
    auto* owner = static_cast<SoundPipeline*>(self);
    const unsigned rewinds = owner->rewinds_;
    QMetaObject::invokeMethod(owner, [owner, rewinds] {
        if (rewinds == owner->rewinds_)
            emit owner->Ended();
    }, Qt::QueuedConnection);
}

void SoundPipeline::failed(void* self)
{
    QMetaObject::invokeMethod(static_cast<SoundPipeline*>(self), &SoundPipeline::Failed, Qt::QueuedConnection);
}

void SoundPipeline::prerolledIn(void* self)
{
    QMetaObject::invokeMethod(static_cast<SoundPipeline*>(self), &SoundPipeline::prerolled, Qt::QueuedConnection);
}

} // namespace platform
