// Lazily opened SDL audio subsystem and mixer, closed once at exit.
#include "toolkit/AudioDevice.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

#include "toolkit/MixerLibrary.h"

namespace kolvain {
namespace {

enum class DeviceState { Untried, Open, Failed };

struct Device {
    DeviceState state = DeviceState::Untried;
    std::string failure;
    std::vector<AudioCloseHook> hooks;
};

Device& TheDevice()
{
    static Device device;
    return device;
}

constexpr int MixChunkFrames = 2048; // ~46 ms: the row sound still feels immediate, and the audio thread wakes half as often

std::string TryOpen()
{
    std::string missing;
    const MixerLibrary* mix = Mixer(missing);
    if (mix == nullptr)
        return missing;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("no sound device (") + SDL_GetError() + ")";
    // Exactly our format, whatever the device wants: the built-in beep is
    // synthesised for it.
    if (mix->OpenAudioDevice(MixRate, AUDIO_S16SYS, MixChannels, MixChunkFrames, nullptr, 0) != 0) {
        std::string reason = std::string("no sound device (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    mix->Init(MIX_INIT_MP3); // a missing decoder shows up as a failing open of that file
    mix->ReserveChannels(1); // channel 0 belongs to the row sound
    return {};
}

} // namespace

const std::string& OpenAudio()
{
    Device& d = TheDevice();
    // Someone quit SDL under us (a window's SDL_Quit): our mixer is stale.
    if (d.state == DeviceState::Open && SDL_WasInit(SDL_INIT_AUDIO) == 0)
        CloseAudio();
    if (d.state == DeviceState::Untried) {
        d.failure = TryOpen();
        d.state = d.failure.empty() ? DeviceState::Open : DeviceState::Failed;
    }
    return d.failure;
}

void CloseAudio() noexcept
{
    Device& d = TheDevice();
    if (d.state == DeviceState::Open) {
        for (AudioCloseHook hook : d.hooks)
            hook();
        // After an SDL_Quit this only frees the mixer's own memory.
        LoadedMixer().CloseAudio();
        LoadedMixer().Quit();
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    d.state = DeviceState::Untried;
    d.failure.clear();
}

void AtAudioClose(AudioCloseHook hook)
{
    std::vector<AudioCloseHook>& hooks = TheDevice().hooks;
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

} // namespace kolvain
