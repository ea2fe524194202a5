// SDL's audio device, opened on first use, the callback that mixes the music and the effect, and
// the keeper that brings the device back once the game has lost it.
#include "platform/sdl/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/Audio.h"
#include "platform/sdl/AudioProbes.h"
#include "platform/sdl/Mp3Track.h"

namespace kolvain::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often the keeper asks for a device while it has none: a sound server
// restarts in about a second, and a try costs a connection attempt.
constexpr auto RetryEvery = std::chrono::seconds(1);

// Untried and Failed: the game has had no device yet (or CloseAudio let it
// go). Open and Waiting: it has had one, and the keeper runs.
enum class DeviceState { Untried, Open, Failed, Waiting };

// The effect channel as the callback sees it; `keep` owns the samples and is
// only touched off the audio thread, so the callback never frees memory.
struct EffectChannel {
    Samples keep;
    const std::int16_t* data = nullptr;
    std::size_t frames = 0;
    std::size_t at = 0;
};

struct Device {
    // The UI thread against the keeper. Not held while the keeper tries a
    // device: the UI thread makes no SDL audio call while one is waited for.
    std::mutex mutex;
    DeviceState state = DeviceState::Untried;
    SDL_AudioDeviceID id = 0;
    std::string failure;
    // Read by the callback: changed only under SDL's lock of the device.
    Mp3Track* music = nullptr;
    EffectChannel effect;

    // Set by SDL's removal event, from whichever thread sends it; the watch
    // takes `wakeMutex` only, never `mutex`: SDL2 sends it from the audio
    // thread, which SDL_CloseAudioDevice waits for.
    std::atomic<SDL_AudioDeviceID> watched = 0;
    std::atomic<bool> removed = false;

    // An SDL thread: SDL frees its per-thread error text when it ends, which
    // it cannot do for a thread it did not start.
    SDL_Thread* keeper = nullptr;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool woken = false; // under wakeMutex
    bool hurry = false; // under wakeMutex: a try now, not at the next second
    bool stopping = false; // under wakeMutex
    std::atomic<int> tries = 0;

    // A program that ends without CloseAudio still ends the keeper first.
    ~Device()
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
};

Device& TheDevice()
{
    static Device device;
    return device;
}

// KOLVAIN_SOUND_TRACE=1 tells on standard error what the keeper does.
bool Tracing()
{
    static const bool on = [] {
        const char* value = std::getenv("KOLVAIN_SOUND_TRACE");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return on;
}

// The audio thread, with the device's lock held by SDL: the music decodes
// straight into the device's buffer and the effect is added on top of it.
void Fill(void*, Uint8* stream, int len)
{
    Device& d = TheDevice();
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int frames = len / static_cast<int>(sizeof(std::int16_t));
    const int decoded = d.music != nullptr ? d.music->Decode(out, frames) : 0;
    std::memset(out + decoded, 0, static_cast<std::size_t>(frames - decoded) * sizeof(std::int16_t));

    EffectChannel& e = d.effect;
    if (e.data == nullptr || e.at >= e.frames)
        return;
    const std::size_t n = std::min(e.frames - e.at, static_cast<std::size_t>(frames));
    const std::int16_t* from = e.data + e.at;
    for (std::size_t i = 0; i < n; ++i) {
        const int sum = out[i] + from[i];
        out[i] = static_cast<std::int16_t>(std::clamp(sum, int{std::numeric_limits<std::int16_t>::min()},
                                                      int{std::numeric_limits<std::int16_t>::max()}));
    }
    e.at += n;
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
    want.callback = Fill;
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
    d.effect = EffectChannel{};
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
        d.effect = EffectChannel{}; // what rows asked for meanwhile was dropped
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
        d.music = nullptr;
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

Mp3Track*& MusicStream() noexcept
{
    return TheDevice().music;
}

void PlayEffect(Samples samples)
{
    Device& d = TheDevice();
    Samples old;
    {
        AudioLock lock;
        old = std::move(d.effect.keep);
        d.effect.data = samples != nullptr ? samples->data() : nullptr;
        d.effect.frames = samples != nullptr ? samples->size() : 0;
        d.effect.at = 0;
        d.effect.keep = std::move(samples);
    }
    // `old` goes here, outside the lock and off the audio thread.
}

bool EffectPlaying() noexcept
{
    CheckAudioOutput();
    Device& d = TheDevice();
    AudioLock lock;
    return d.state == DeviceState::Open && d.effect.data != nullptr && d.effect.at < d.effect.frames;
}

bool SoundFilePlaying() noexcept
{
    return EffectPlaying();
}

void TakeTheDeviceAway() noexcept
{
    Device& d = TheDevice();
    std::lock_guard lock(d.mutex);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SoundDeviceTries() noexcept
{
    return TheDevice().tries;
}

} // namespace kolvain::platform
