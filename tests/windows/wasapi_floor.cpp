// The least any WASAPI program can do under this system: a stream opened as BINGO opens its own
// (shared mode, event-driven, 44.1 kHz S16 stereo converted by the engine), kept open playing
// silence, and a click written into the next buffer the engine asks for after each press. It
// prints the moment of each press ("press <ns since 1970>"); what hears it (tests/windows)
// measures press to sound from a recording. No Qt: nothing of ours lies between press and sound.
//   wasapi_floor [clicks] [ms between them]

#include <windows.h>
// After windows.h:
#include <audioclient.h>
#include <avrt.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr UINT32 kRate = 44100;
constexpr UINT32 kClickFrames = kRate / 100;   // 10 ms of a 1 kHz square wave at half scale

std::atomic<bool> pressed{false};
std::atomic<bool> done{false};

// Nanoseconds since 1970 on the system's real-time clock, which the recording's side shares.
std::int64_t now()
{
    FILETIME time;
    GetSystemTimePreciseAsFileTime(&time);
    const std::int64_t ticks = (std::int64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - 116444736000000000LL) * 100;
}

int fail(const char* what, HRESULT hr)
{
    std::fprintf(stderr, "wasapi_floor: %s: 0x%08lx\n", what, static_cast<unsigned long>(hr));
    return 1;
}

// Silence, or the click from where it stands; `click` is the frame of the click next due.
void fill(std::int16_t* into, UINT32 frames, UINT32& click)
{
    for (UINT32 i = 0; i < frames; ++i) {
        if (click == kClickFrames && pressed.exchange(false))
            click = 0;
        std::int16_t sample = 0;
        if (click < kClickFrames) {
            sample = (click / (kRate / 2000)) % 2 ? -16384 : 16384;
            ++click;
        }
        into[2 * i] = into[2 * i + 1] = sample;
    }
}

int render()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    DWORD task = 0;
    AvSetMmThreadCharacteristicsW(L"Pro Audio", &task);
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    IAudioClient* client = nullptr;
    IAudioRenderClient* renderClient = nullptr;
    HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(&devices));
    if (FAILED(hr))
        return fail("CoCreateInstance", hr);
    if (FAILED(hr = devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)))
        return fail("GetDefaultAudioEndpoint", hr);
    if (FAILED(hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client))))
        return fail("Activate", hr);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = kRate * 4;
    if (FAILED(hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                       AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM
                                           | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
                                       0, 0, &format, nullptr)))
        return fail("Initialize", hr);
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    UINT32 bufferFrames = 0;
    REFERENCE_TIME period = 0;
    client->GetDevicePeriod(&period, nullptr);
    if (FAILED(hr = client->SetEventHandle(event)) || FAILED(hr = client->GetBufferSize(&bufferFrames))
        || FAILED(hr = client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&renderClient))))
        return fail("the stream's set-up", hr);
    std::printf("buffer %u frames, period %.1f ms\n", bufferFrames, double(period) / 10000);
    std::fflush(stdout);
    UINT32 click = kClickFrames;
    BYTE* data = nullptr;
    if (FAILED(hr = renderClient->GetBuffer(bufferFrames, &data)))
        return fail("GetBuffer", hr);
    fill(reinterpret_cast<std::int16_t*>(data), bufferFrames, click);
    renderClient->ReleaseBuffer(bufferFrames, 0);
    if (FAILED(hr = client->Start()))
        return fail("Start", hr);
    while (!done.load()) {
        if (WaitForSingleObject(event, 2000) != WAIT_OBJECT_0)
            return fail("no event within 2 s", E_FAIL);
        UINT32 padding = 0;
        if (FAILED(hr = client->GetCurrentPadding(&padding)))
            return fail("GetCurrentPadding", hr);
        const UINT32 room = bufferFrames - padding;
        if (room == 0)
            continue;
        if (FAILED(hr = renderClient->GetBuffer(room, &data)))
            return fail("GetBuffer", hr);
        fill(reinterpret_cast<std::int16_t*>(data), room, click);
        renderClient->ReleaseBuffer(room, 0);
    }
    client->Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 10;
    const int spacingMs = argc > 2 ? std::atoi(argv[2]) : 400;
    int result = 0;
    std::thread renderer([&] { result = render(); });
    // The stream settles first, as BINGO's has long before its first press.
    Sleep(1000);
    for (int i = 0; i < clicks && result == 0; ++i) {
        const std::int64_t at = now();
        pressed.store(true);
        std::printf("press %lld\n", static_cast<long long>(at));
        std::fflush(stdout);
        // A little off the engine's period each time, so presses fall at every phase of it.
        Sleep(DWORD(spacingMs + 7 * (i % 5)));
    }
    done.store(true);
    renderer.join();
    return result;
}
