// SDL's audio device, opened on first use and closed with the game's sound, the keeper that
// brings the device back once the game has lost it, and the switch that has them tell of it.
#include "platform/sdl/AudioDevice.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Audio.h"
#include "platform/sdl/AudioDeviceState.h"
#include "platform/sdl/Mixer.h"

namespace kolvain::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often the keeper asks for a device while it has none: a sound server
// restarts in about a second, and a try costs a connection attempt.
constexpr auto RetryEvery = std::chrono::seconds(1);

// KOLVAIN_SOUND_TRACE=1 tells on standard error what the keeper does.
bool Tracing()
{
    static const bool on = [] {
        const char* value = std::getenv("KOLVAIN_SOUND_TRACE");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return on;
}

void WakeKeeper(Device& d, bool hurry = false)
{
    {
        std::lock_guard lock(d.wakeMutex);
        d.woken = true;
        d.hurry = d.hurry || hurry;
    }
    d.wake.notify_one();
}

// SDL's word that a playback device went away. SDL2 sends it for the device we
// opened, from the audio thread, and reports that device stopped as well. SDL3
// beneath SDL2's API keeps a device opened as the default playing into nothing
// once its sound server is gone: the one sign is this event, with no device of
// ours named (0), sent as the message loop pumps. Any such removal counts, so a
// device that merely lost a neighbour is opened anew too: harmless and rare.
int NoteRemoval(void*, SDL_Event* event)
{
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0) {
        Device& d = TheDevice();
        const SDL_AudioDeviceID id = d.watched;
        if (id != 0 && (event->adevice.which == 0 || event->adevice.which == id)) {
            d.removed = true;
            WakeKeeper(d);
        }
    }
    return 1;
}

// Brings up the subsystem and a paused device; "" or why not.
std::string TryOpen(SDL_AudioDeviceID& id)
{
    id = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("no sound device (") + SDL_GetError() + ")";
    SDL_AudioSpec want{};
    want.freq = OutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = OutputFrames;
    want.callback = Mix;
    // Exactly our format, whatever the device wants: SDL converts after the callback.
    SDL_AudioSpec have{};
    Device& d = TheDevice();
    d.removed = false;
    const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (opened == 0) {
        std::string reason = std::string("no sound device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    id = opened;
    d.watched = opened;
    SDL_AddEventWatch(NoteRemoval, nullptr);
    return {};
}

// Closes the device, also a lost one. Waits for the callback to return (SDL
// goes on calling it for a lost device), so no lock of the device is needed.
void CloseDevice(Device& d) noexcept
{
    if (d.id != 0 && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_CloseAudioDevice(d.id);
        SDL_DelEventWatch(NoteRemoval, nullptr);
        // A sound server is connected to as the subsystem starts: only a new one reconnects.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (d.id != 0) {
        SDL_DelEventWatch(NoteRemoval, nullptr);
    }
    d.id = 0;
    d.watched = 0;
    d.removed = false;
    DropEffect();
}

// Whether the device we opened is gone. SDL2 reports a device lost to the
// system (a card removed, the sound server's connection dead) as stopped, SDL3
// only by the removal event, and an SDL_Quit takes the device with the subsystem.
// Under d.mutex.
bool Lost(const Device& d) noexcept
{
    return d.state == DeviceState::Open
        && (SDL_WasInit(SDL_INIT_AUDIO) == 0 || d.removed || SDL_GetAudioDeviceStatus(d.id) == SDL_AUDIO_STOPPED);
}

// A lost device goes; the music stream keeps its track, held where it was,
// and the effect is dropped. Under d.mutex.
void LetGoOfLost(Device& d) noexcept
{
    CloseDevice(d);
    d.state = DeviceState::Waiting;
    if (Tracing())
        std::fprintf(stderr, "kolvain: sound device lost; trying again every %lld ms\n",
                     static_cast<long long>(std::chrono::milliseconds(RetryEvery).count()));
}

// The keeper's thread: notices a lost device (woken by its removal event or by
// the UI thread), then tries for one at once and every RetryEvery after,
// sleeping in between. Ends with CloseAudio.
int Keep(void* data)
{
    Device& d = *static_cast<Device*>(data);
    auto next = Clock::now();
    for (;;) {
        bool waiting = false;
        {
            std::lock_guard lock(d.mutex);
            if (Lost(d)) {
                LetGoOfLost(d);
                next = Clock::now();
            }
            waiting = d.state == DeviceState::Waiting;
        }
        {
            std::unique_lock lock(d.wakeMutex);
            const auto due = [&] { return d.stopping || d.woken; };
            if (waiting)
                d.wake.wait_until(lock, next, due);
            else
                d.wake.wait(lock, due);
            if (d.stopping)
                return 0;
            if (d.hurry)
                next = Clock::now();
            d.woken = false;
            d.hurry = false;
        }
        if (!waiting || Clock::now() < next)
            continue;
        // A try while the UI thread plays on: it makes no SDL audio call meanwhile.
        const int attempt = ++d.tries;
        SDL_AudioDeviceID id = 0;
        const std::string why = TryOpen(id);
        if (Tracing())
            std::fprintf(stderr, "kolvain: sound device try %d: %s\n", attempt, why.empty() ? "back" : why.c_str());
        if (!why.empty()) {
            next = Clock::now() + RetryEvery;
            continue;
        }
        std::lock_guard lock(d.mutex);
        d.id = id;
        d.state = DeviceState::Open;
        DropEffect(); // what rows asked for meanwhile was dropped
        SDL_PauseAudioDevice(id, 0); // the music stream's track goes on where it was
    }
}

void StopKeeper(Device& d) noexcept
{
    if (d.keeper == nullptr)
        return;
    {
        std::lock_guard lock(d.wakeMutex);
        d.stopping = true;
    }
    d.wake.notify_one();
    SDL_WaitThread(std::exchange(d.keeper, nullptr), nullptr);
    std::lock_guard lock(d.wakeMutex);
    d.stopping = false;
    d.woken = false;
}

const std::string& Open(bool retryFailure)
{
    Device& d = TheDevice();
    std::lock_guard lock(d.mutex);
    if (Lost(d)) {
        LetGoOfLost(d);
        WakeKeeper(d);
    } else if (d.state == DeviceState::Waiting && retryFailure) {
        // Music opened or played by the player's hand: worth a try at once.
        WakeKeeper(d, true);
    }
    if (d.state == DeviceState::Untried || (retryFailure && d.state == DeviceState::Failed)) {
        d.failure = TryOpen(d.id);
        d.state = d.failure.empty() ? DeviceState::Open : DeviceState::Failed;
        if (d.state == DeviceState::Open) {
            SDL_PauseAudioDevice(d.id, 0); // silence until something plays
            // Without it a lost device stays lost, as it did before there was a keeper.
            if (d.keeper == nullptr)
                d.keeper = SDL_CreateThread(Keep, "kolvain-audio", &d);
        }
    }
    return d.failure;
}

} // namespace

Device::~Device()
{
    if (keeper == nullptr)
        return;
    {
        std::lock_guard lock(wakeMutex);
        stopping = true;
    }
    wake.notify_one();
    SDL_WaitThread(keeper, nullptr);
}

Device& TheDevice()
{
    // The mixer's channels first, so that they are destroyed after the device: its keeper
    // may still silence the effect while a program ends without CloseAudio.
    [[maybe_unused]] static Mp3Track*& channelsFirst = MusicStream();
    static Device device;
    return device;
}

const std::string& OpenAudioOutput()
{
    return Open(true);
}

bool AudioOutputForEffect()
{
    Open(false);
    Device& d = TheDevice();
    std::lock_guard lock(d.mutex);
    return d.state == DeviceState::Open;
}

void CheckAudioOutput() noexcept
{
    Device& d = TheDevice();
    std::lock_guard lock(d.mutex);
    if (Lost(d)) {
        LetGoOfLost(d);
        WakeKeeper(d);
    }
}

void CloseAudio() noexcept
{
    Device& d = TheDevice();
    StopKeeper(d);
    {
        std::lock_guard lock(d.mutex);
        CloseDevice(d);
        MusicStream() = nullptr;
        d.state = DeviceState::Untried;
        d.failure.clear();
        d.tries = 0;
    }
    ReleaseTracks();
    ForgetEffects();
}

AudioLock::AudioLock() noexcept
{
    Device& d = TheDevice();
    d.mutex.lock();
    device_ = d.id;
    if (device_ != 0)
        SDL_LockAudioDevice(device_);
}

AudioLock::~AudioLock()
{
    if (device_ != 0)
        SDL_UnlockAudioDevice(device_);
    TheDevice().mutex.unlock();
}

} // namespace kolvain::platform
