// The sound device on Windows as the game has it, and the watcher that notices its loss and its
// return: a thread of its own asks the system for a wave device about once a second and tells the
// thread that opened the tracks through a message-only window, which has them held or brought back.
// The media interface says nothing of a lost device (a track keeps saying "playing", its position
// running on), so that answer is the one truth; the message loop never waits for it.
#include "AudioDevice.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Audio.h"

namespace kolvain::platform::win32 {
namespace {

// How often the watcher asks. While the device is there, four times a second: a sound service
// restarted between two asks would leave the music playing into nothing unseen (the media
// interface's stream does not come back by itself), and a restart takes a few tenths of a second.
// While it is away, once a second, as the return of a service takes about that. An ask costs a
// real open of a device (a few milliseconds, on the watcher's thread).
constexpr DWORD AskWhilePresent = 250;
constexpr DWORD AskWhileAway = 1000;
// The watcher's answer, to the watch window: wParam 1 when a device opened.
constexpr UINT Answered = WM_APP + 0x31;
constexpr const wchar_t* WatchClass = L"KolvainSoundWatch";

// Never: no device yet (or CloseAudio let it go), so opens fail for the want of one as the
// system says. Present and Away: the game has had one, and the watcher runs.
enum class Device { Never, Present, Away };
Device device = Device::Never;
HWND watchWindow = nullptr; // on the thread that opened the first track
HANDLE watcher = nullptr;
HANDLE stopWatching = nullptr; // set: the watcher ends

// KOLVAIN_SOUND_TRACE=1 tells on standard error what the watcher finds.
bool Tracing()
{
    static const bool on = [] {
        const char* value = std::getenv("KOLVAIN_SOUND_TRACE");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return on;
}

void Lose() noexcept
{
    device = Device::Away;
    TraceSound("device lost; asking again every second");
    StopSounds();
    HoldTracks();
}

// On the tracks' thread: what the watcher found.
void TakeAnswer(bool opened) noexcept
{
    if (device == Device::Never)
        return; // CloseAudio came first
    if (!opened) {
        if (device == Device::Present)
            Lose();
        return;
    }
    if (device == Device::Away) {
        device = Device::Present;
        TraceSound("device back");
        BringBackTracks();
    } else {
        NoteTrackPlaces();
    }
}

LRESULT CALLBACK WatchProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == Answered) {
        TakeAnswer(w != 0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

// The watcher's thread: asks, tells, and sleeps until the next ask or the end.
DWORD WINAPI Watch(void*)
{
    bool present = true;
    while (WaitForSingleObject(stopWatching, present ? AskWhilePresent : AskWhileAway) == WAIT_TIMEOUT) {
        present = ProbeDevice();
        PostMessageW(watchWindow, Answered, present ? 1 : 0, 0);
    }
    return 0;
}

void StartWatching() noexcept
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = WatchProcedure;
    type.hInstance = instance;
    type.lpszClassName = WatchClass;
    RegisterClassExW(&type); // fails harmlessly when a former start registered it
    watchWindow = CreateWindowExW(0, WatchClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    stopWatching = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (watchWindow != nullptr && stopWatching != nullptr)
        watcher = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr);
    // Without a watcher a lost device stays lost, as it did before there was one.
}

void StopWatching() noexcept
{
    if (watcher != nullptr) {
        SetEvent(stopWatching);
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);
        watcher = nullptr;
    }
    if (stopWatching != nullptr) {
        CloseHandle(stopWatching);
        stopWatching = nullptr;
    }
    if (watchWindow != nullptr) {
        DestroyWindow(watchWindow); // and the answers still posted to it
        watchWindow = nullptr;
    }
}

} // namespace

void TraceSound(const std::string& what) noexcept
{
    if (Tracing()) {
        std::fprintf(stderr, "kolvain: sound %s\n", what.c_str());
        std::fflush(stderr);
    }
}

bool DeviceAway() noexcept
{
    return device == Device::Away;
}

bool HadDevice() noexcept
{
    return device != Device::Never;
}

void DeviceOpened() noexcept
{
    if (device != Device::Never)
        return;
    device = Device::Present;
    StartWatching();
}

bool DeviceLostNow() noexcept
{
    if (device == Device::Away)
        return true;
    if (device == Device::Never || ProbeDevice())
        return false;
    Lose();
    return true;
}

bool ProbeDevice() noexcept
{
    // Plain PCM that any device plays: 8 kHz, 8-bit, mono.
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 8000;
    format.wBitsPerSample = 8;
    format.nBlockAlign = 1;
    format.nAvgBytesPerSec = 8000;
    HWAVEOUT out = nullptr;
    if (waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return false;
    waveOutClose(out);
    return true;
}

} // namespace kolvain::platform::win32

namespace kolvain::platform {

void CloseAudio() noexcept
{
    win32::StopWatching();
    win32::device = win32::Device::Never;
    win32::StopSounds();
    win32::ReleaseTracks();
}

} // namespace kolvain::platform
