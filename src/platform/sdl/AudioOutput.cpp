// SDL's audio device, opened on first use, and the callback that mixes the music and the effect.
#include "platform/sdl/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "platform/Audio.h"

namespace kolvain::platform {
namespace {

enum class DeviceState { Untried, Open, Failed };

// The effect channel as the callback sees it; `keep` owns the samples and is
// only touched off the audio thread, so the callback never frees memory.
struct EffectChannel {
    Samples keep;
    const std::int16_t* data = nullptr;
    std::size_t frames = 0;
    std::size_t at = 0;
};

struct Device {
    DeviceState state = DeviceState::Untried;
    SDL_AudioDeviceID id = 0;
    // Set by SDL's removal event, from whichever thread sends it.
    std::atomic<bool> removed = false;
    std::string failure;
    std::vector<AudioCloseHook> hooks;
    // Read by the callback: changed only under the device's lock.
    AudioTrack* music = nullptr;
    EffectChannel effect;
};

Device& TheDevice()
{
    static Device device;
    return device;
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
        const SDL_AudioDeviceID id = d.id;
        if (event->adevice.which == 0 || event->adevice.which == id)
            d.removed = true;
    }
    return 1;
}

std::string TryOpen(SDL_AudioDeviceID& id)
{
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
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        std::string reason = std::string("no sound device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    TheDevice().removed = false;
    SDL_AddEventWatch(NoteRemoval, nullptr);
    SDL_PauseAudioDevice(id, 0); // silence until something plays
    return {};
}

// Whether the device we opened is gone. SDL2 reports a device lost to the
// system (a card removed, the sound server's connection dead) as stopped, SDL3
// only by the removal event, and an SDL_Quit takes the device with the subsystem.
bool Lost(const Device& d) noexcept
{
    return d.state == DeviceState::Open
        && (SDL_WasInit(SDL_INIT_AUDIO) == 0 || d.removed || SDL_GetAudioDeviceStatus(d.id) == SDL_AUDIO_STOPPED);
}

// Closes the device, also a lost one, and forgets how any try went. Open
// tracks stay open but the stream is no one's: a track playing counts as stopped.
void Forget(Device& d) noexcept
{
    if (d.state == DeviceState::Open && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        // Waits for the callback to return (SDL goes on calling it for a lost
        // device): no lock needed below.
        SDL_CloseAudioDevice(d.id);
        SDL_DelEventWatch(NoteRemoval, nullptr);
        // A sound server is connected to as the subsystem starts: only a new one reconnects.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    d.id = 0;
    d.removed = false;
    d.music = nullptr;
    d.effect = EffectChannel{};
    d.state = DeviceState::Untried;
    d.failure.clear();
}

const std::string& Open(bool retryFailure)
{
    Device& d = TheDevice();
    if (Lost(d))
        Forget(d);
    if (d.state == DeviceState::Untried || (retryFailure && d.state == DeviceState::Failed)) {
        d.failure = TryOpen(d.id);
        d.state = d.failure.empty() ? DeviceState::Open : DeviceState::Failed;
    }
    return d.failure;
}

} // namespace

const std::string& OpenAudioOutput()
{
    return Open(true);
}

const std::string& OpenAudioOutputForEffect()
{
    return Open(false);
}

void ForgetLostAudioOutput() noexcept
{
    if (Device& d = TheDevice(); Lost(d))
        Forget(d);
}

void CloseAudio() noexcept
{
    Device& d = TheDevice();
    Forget(d);
    for (AudioCloseHook hook : d.hooks)
        hook();
}

AudioLock::AudioLock() noexcept : device_(TheDevice().id)
{
    if (device_ != 0)
        SDL_LockAudioDevice(device_);
}

AudioLock::~AudioLock()
{
    if (device_ != 0)
        SDL_UnlockAudioDevice(device_);
}

AudioTrack*& MusicStream() noexcept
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
    ForgetLostAudioOutput();
    Device& d = TheDevice();
    if (d.state != DeviceState::Open)
        return false;
    AudioLock lock;
    return d.effect.data != nullptr && d.effect.at < d.effect.frames;
}

void AtAudioClose(AudioCloseHook hook)
{
    std::vector<AudioCloseHook>& hooks = TheDevice().hooks;
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

} // namespace kolvain::platform
