/*
 * Keeps one thread, run(), handing the source's frames to the default output, or discarding them
 * at the clock's pace while no device is open. Each turn of its loop first acts on a requested
 * reopen, then tries to open a device if a try is due, then either takes a silent step or waits
 * for the device's event and tops up its buffer. Watch and the destructor reach that thread by
 * setting an atomic flag and then the wake event. The given and heard counts run on across
 * devices, each Device counting from its own base.
 */
#include "sound/wasapi/RenderStream.h"

#include <windows.h>
// After windows.h:
#include <audioclient.h>
#include <avrt.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace sound::wasapi {

using Microsoft::WRL::ComPtr;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::int64_t kRate = 44100;
// Longer than any engine period: an event that does not come means the device is gone (a
// sound server that went away stops the events without an error).
constexpr DWORD kEventTimeoutMs = 500;
// While no device opens: the silent source's step, and the waits before each new try.
constexpr DWORD kSilentStepMs = 10;
// The wait doubles after each failed try: 200, 400, 800 ms and so on, up to 6400 ms, where it
// stays.
constexpr auto kFirstRetry = std::chrono::milliseconds(200);
constexpr auto kLastRetry = std::chrono::milliseconds(6400);

std::string hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

} // namespace

// Told by Windows when the default output changes or a device comes or goes, on a thread of
// Windows': it only wakes the render thread.
class RenderStream::Watch final : public IMMNotificationClient {
public:
    explicit Watch(RenderStream& stream) : stream_(stream) {}

    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Kept in a local because the object, and refs_ with it, may be gone by the return.
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IMMNotificationClient)) {
            AddRef();
            *object = static_cast<IMMNotificationClient*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override
    {
        // Windows tells of each flow and role separately; only the pair that Device::Open asks for
        // matters here.
        if (flow == eRender && role == eConsole)
            wake();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override
    {
        // A stream without a device may have one now.
        if (!stream_.open_.load())
            wake();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override
    {
        if (!stream_.open_.load())
            wake();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
    void wake()
    {
        // The flag goes first: the woken thread must find it set, or it would go back to waiting.
        stream_.reopen_.store(true);
        SetEvent(stream_.wake_);
    }

    RenderStream& stream_;
    // The first reference belongs to run(), which gives it up with Release.
    std::atomic<ULONG> refs_{1};
};

// One device opened for the stream: the audio client and its services.
class RenderStream::Device {
public:
    ComPtr<IAudioClient> client;
    ComPtr<IAudioRenderClient> render;
    ComPtr<IAudioClock> clock;   // may be missing: then handed minus padding
    UINT64 frequency = 0;
    UINT32 bufferFrames = 0;
    std::int64_t base = 0;      // frames given before this device
    std::int64_t written = 0;   // frames handed to this device

    // Opens the default output for the one format; the error's code when it cannot.
    HRESULT Open(IMMDeviceEnumerator& devices, HANDLE event)
    {
        ComPtr<IMMDevice> device;
        HRESULT hr = devices.GetDefaultAudioEndpoint(eRender, eConsole, &device);
        if (FAILED(hr))
            return hr;
        hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(client.GetAddressOf()));
        if (FAILED(hr))
            return hr;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = DWORD(kRate);
        format.wBitsPerSample = 16;
        // Two channels of two bytes each: 4 bytes a frame, which the byte rate below also uses.
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = DWORD(kRate * 4);
        // The engine converts 44.1 kHz S16 stereo to its mix format itself.
        hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM
                                    | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
                                0, 0, &format, nullptr);
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = client->SetEventHandle(event)) || FAILED(hr = client->GetBufferSize(&bufferFrames))
            || FAILED(hr = client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(render.GetAddressOf()))))
            return hr;
        // A missing clock does not fail the opening: Played then falls back on the padding.
        if (FAILED(client->GetService(__uuidof(IAudioClock), reinterpret_cast<void**>(clock.GetAddressOf())))
            || FAILED(clock->GetFrequency(&frequency)) || frequency == 0)
            clock.Reset();
        return S_OK;
    }

    // Frames of this device heard by now.
    std::int64_t Played(UINT32 padding) const
    {
        // With 1000 frames written and 400 still held, 600 count as played.
        std::int64_t played = written - std::int64_t(padding);
        UINT64 position = 0;
        // The position is in the clock's own units, frequency of them a second: at a frequency of
        // 176400, position 88200 is half a second, so 22050 frames.
        if (clock && SUCCEEDED(clock->GetPosition(&position, nullptr)))
            played = std::int64_t(position * UINT64(kRate) / frequency);
        // Neither reading may claim more than this device was given, or the stream's heard count
        // would pass its given count.
        return std::clamp<std::int64_t>(played, 0, written);
    }
};

RenderStream::RenderStream(Source source, Note note) : source_(std::move(source)), note_(std::move(note))
{
    // Auto-reset: one wait uses up one signal, and a signal set while the thread is busy stays for
    // its next wait.
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Started last, since run() uses the wake event and the callbacks at once.
    thread_ = std::thread([this] { run(); });
}

RenderStream::~RenderStream()
{
    // The flag is set before the event so that the woken loop sees it, and the handle is closed
    // only after the join because run() waits on it.
    stop_.store(true);
    SetEvent(wake_);
    thread_.join();
    CloseHandle(wake_);
}

void RenderStream::run()
{
    // The result is kept so that CoUninitialize is called only to match a successful start.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    DWORD task = 0;
    const HANDLE priority = AvSetMmThreadCharacteristicsW(L"Pro Audio", &task);
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);

    ComPtr<IMMDeviceEnumerator> devices;
    HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(devices.GetAddressOf()));
    // Without an enumerator the thread still runs: open returns at once and the source is drained
    // in silence.
    if (FAILED(hr))
        note_("no device enumerator: " + hex(hr));
    Watch* watch = nullptr;
    if (devices) {
        watch = new Watch(*this);
        if (FAILED(devices->RegisterEndpointNotificationCallback(watch))) {
            note_("the default output is not followed: no device notifications");
            watch->Release();
            watch = nullptr;
        }
    }

    std::unique_ptr<Device> device;
    std::vector<std::int16_t> scratch;
    auto retryAt = Clock::now();
    auto retry = kFirstRetry;
    auto silentFrom = Clock::now();   // the silent source's clock while no device is open
    std::int64_t silentGiven = 0;

    auto give = [&](std::int16_t* into, std::int64_t frames) {
        source_(into, frames);
        given_ += frames;
    };
    // Also called with no device open, when a reopen is asked for; it then only brings the counts
    // level and restarts the silent clock.
    auto close = [&](const std::string& why) {
        if (device) {
            note_(why);
            device->client->Stop();
            device.reset();
        }
        open_.store(false);
        // What the lost device still held is not heard later.
        heard_.store(given_.load());
        silentFrom = Clock::now();
        silentGiven = 0;
    };
    // Leaves `device` empty on failure and sets the time of the next try; `next` then releases
    // whatever it had opened.
    auto open = [&] {
        if (!devices)
            return;
        auto next = std::make_unique<Device>();
        HRESULT hr = next->Open(*devices.Get(), event);
        BYTE* data = nullptr;
        if (SUCCEEDED(hr) && SUCCEEDED(hr = next->render->GetBuffer(next->bufferFrames, &data))) {
            // Taken before give, which moves given_ on: the first frame of this buffer is this
            // device's frame 0.
            next->base = given_.load();
            // The whole buffer is filled before Start, so the device has sound to play from its
            // first period.
            give(reinterpret_cast<std::int16_t*>(data), next->bufferFrames);
            next->written = next->bufferFrames;
            hr = next->render->ReleaseBuffer(next->bufferFrames, 0);
        }
        if (SUCCEEDED(hr))
            hr = next->client->Start();
        if (FAILED(hr)) {
            // The wait still has its first value only at the first failure of a series, so
            // repeated tries do not fill the log.
            if (retry == kFirstRetry)
                note_("no output opens: " + hex(hr));
            retryAt = Clock::now() + retry;
            retry = std::min(retry * 2, kLastRetry);
            return;
        }
        device = std::move(next);
        open_.store(true);
        opens_ += 1;
        retry = kFirstRetry;
        note_("output open, " + std::to_string(device->bufferFrames) + " frames held");
    };

    while (!stop_.load()) {
        // Read and cleared in one step: a change told during the reopening sets it again and is
        // handled on the next turn.
        if (reopen_.exchange(false)) {
            close("the default output changed");
            // A new default output is tried at once, whatever wait earlier failures had left.
            retryAt = Clock::now();
        }
        if (!device && Clock::now() >= retryAt)
            open();
        if (!device) {
            // No device: the source goes on in real time into nothing, so plays end on time.
            WaitForSingleObject(wake_, kSilentStepMs);
            const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - silentFrom);
            // Reckoned from the whole time since silentFrom, not from the last step, so rounding
            // and late wakes do not add up. After 10 ms 441 frames are due; at 25 ms the total is
            // 1102, so 661 more.
            const std::int64_t due = elapsed.count() * kRate / 1'000'000 - silentGiven;
            if (due > 0) {
                scratch.resize(std::size_t(due) * 2);
                give(scratch.data(), due);
                silentGiven += due;
                // Nothing holds these frames back, so they count as heard as soon as they are
                // given.
                heard_.store(given_.load());
            }
            continue;
        }
        const HANDLE waits[] = {event, wake_};
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kEventTimeoutMs);
        // The wake event: go round to look at stop_ and reopen_. If both events are set, the
        // device's is served first and this one stays set for the next wait.
        if (woke == WAIT_OBJECT_0 + 1)
            continue;
        if (woke != WAIT_OBJECT_0) {
            close("the output stopped asking for sound");
            continue;
        }
        UINT32 padding = 0;
        BYTE* data = nullptr;
        if (FAILED(hr = device->client->GetCurrentPadding(&padding))) {
            close(hr == AUDCLNT_E_DEVICE_INVALIDATED ? "the output was lost" : "the output failed: " + hex(hr));
            continue;
        }
        // The part of the buffer already played: of 1000 frames with 400 still held, 600 can be
        // written.
        const UINT32 room = device->bufferFrames - padding;
        if (room > 0) {
            if (FAILED(hr = device->render->GetBuffer(room, &data))) {
                close(hr == AUDCLNT_E_DEVICE_INVALIDATED ? "the output was lost" : "the output failed: " + hex(hr));
                continue;
            }
            give(reinterpret_cast<std::int16_t*>(data), room);
            device->written += room;
            if (FAILED(hr = device->render->ReleaseBuffer(room, 0))) {
                close("the output failed: " + hex(hr));
                continue;
            }
        }
        // The padding was read before the write, so the frames just added count as held too. With
        // base 5000, 1600 written, padding 400 and room 600, 600 are played and 5600 heard.
        const std::int64_t heard = device->base + device->Played(padding + room);
        // A reading lower than the last is passed over, so the place heard does not step back.
        if (heard > heard_.load())
            heard_.store(heard);
    }
    // The device must be released here, before COM is shut down on this thread.
    close("the stream ends");
    if (watch) {
        // Unregistered before the reference is dropped, so that Windows does not call a deleted
        // object.
        devices->UnregisterEndpointNotificationCallback(watch);
        watch->Release();
    }
    // Released by hand because the ComPtr would otherwise outlive CoUninitialize below.
    devices.Reset();
    CloseHandle(event);
    if (priority)
        AvRevertMmThreadCharacteristics(priority);
    if (SUCCEEDED(com))
        CoUninitialize();
}

} // namespace sound::wasapi
