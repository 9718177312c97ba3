/*
 * Starts the sound module once per process on a background thread and shares the outcome through a
 * future. Whichever of StartSoundEngine and WaitSoundEngine comes first runs the static
 * initialiser in engine(); later calls reuse its future. Once the work is over, Ready is queued to
 * the thread that began it.
 */
#include "platform/SoundEngine.h"

#include "platform/AudioOutputSigns.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <dlfcn.h>
#include <future>

namespace platform {

namespace {

// The module lies beside the program file, as the sounds do. It stays loaded for the process.
SoundEngine startUp(const QByteArray& modulePath)
{
    SoundEngine engine;
    void* library = dlopen(modulePath.constData(), RTLD_NOW | RTLD_LOCAL);
    auto entry = library ? reinterpret_cast<BingoSoundModuleEntry>(dlsym(library, BINGO_SOUND_MODULE_ENTRY)) : nullptr;
    const BingoSoundModule* module = entry ? entry() : nullptr;
    // A library that does not load, a missing entry point and a table of another version all end
    // alike: module stays null, and start is not called.
    if (!module || module->version != kBingoSoundModuleVersion)
        return engine;
    int realOutput = 0;
    if (!module->start(HasAudioOutputSigns(SystemAudioPlaces()), &realOutput))
        return engine;
    engine.module = module;
    engine.realOutput = realOutput != 0;
    return engine;
}

std::atomic<bool> begun{false};

std::shared_future<SoundEngine>& engine()
{
    static std::shared_future<SoundEngine> started = [] {
        SoundEngineNotice* notices = &SoundEngineNotices();   // made here, in the beginning thread
        const QByteArray modulePath = QFile::encodeName(QCoreApplication::applicationDirPath()
                                                        + QStringLiteral("/" BINGO_SOUND_MODULE_FILE));
        // Set before the thread exists, so SoundEngineStarted does not mean the result is there;
        // WaitSoundEngine may still block.
        begun = true;
        return std::async(std::launch::async, [notices, modulePath] {
                   SoundEngine result = startUp(modulePath);
                   // Queued before the future holds its result: a Ready handler calling
                   // WaitSoundEngine may wait briefly for this lambda to return.
                   QMetaObject::invokeMethod(notices, &SoundEngineNotice::Ready, Qt::QueuedConnection);
                   return result;
               }).share();
    }();
    return started;
}

} // namespace

void StartSoundEngine()
{
    engine();
}

bool SoundEngineStarted()
{
    return begun;
}

SoundEngineNotice& SoundEngineNotices()
{
    static SoundEngineNotice notices;
    return notices;
}

const SoundEngine& WaitSoundEngine()
{
    return engine().get();
}

} // namespace platform
