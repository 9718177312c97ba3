#pragma once
// The sounds of every player of the process summed into the one stream: what the render
// thread asks for (sound/wasapi/RenderStream.h), silence while nothing plays.

#include <QtGlobal>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sound::wasapi {

class Voice;

class Mix {
public:
    // The owner's thread. Remove returns once the render thread no longer reads the voice.
    void Add(Voice& voice);
    void Remove(Voice& voice);

    // The render thread: the next `frames` frames, clipped to 16 bits.
    void Fill(std::int16_t* into, qint64 frames);

private:
    std::mutex mutex_;
    std::vector<Voice*> voices_;
    std::vector<std::int32_t> sum_;
    qint64 given_ = 0;   // frames filled so far: the stream's frame of the next
};

} // namespace sound::wasapi
