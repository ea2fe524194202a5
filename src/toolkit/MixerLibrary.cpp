// Loading the mixer library off the main thread and resolving its functions.
#include "toolkit/MixerLibrary.h"
#include "toolkit/MediaPlayer.h"

#include <dlfcn.h>

#include <future>
#include <optional>

namespace kolvain {
namespace {

// The library's ABI name, which stays the same across all of its 2.x releases.
constexpr const char* MixerSoname = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    MixerLibrary library{};
    std::string failure; // empty when every function was found
};

template <class Function>
bool Resolve(void* handle, const char* name, Function& function, std::string& failure)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function == nullptr && failure.empty())
        failure = std::string("the sound library has no ") + name;
    return function != nullptr;
}

Loaded Load()
{
    Loaded loaded;
    // Bound at once, on the loading thread, so no first call pays for it later.
    void* handle = dlopen(MixerSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.failure = std::string("cannot load the sound library (") + (why != nullptr ? why : MixerSoname) + ")";
        return loaded;
    }
    MixerLibrary& m = loaded.library;
    std::string& f = loaded.failure;
    Resolve(handle, "Mix_Init", m.Init, f);
    Resolve(handle, "Mix_Quit", m.Quit, f);
    Resolve(handle, "Mix_OpenAudioDevice", m.OpenAudioDevice, f);
    Resolve(handle, "Mix_CloseAudio", m.CloseAudio, f);
    Resolve(handle, "Mix_ReserveChannels", m.ReserveChannels, f);
    Resolve(handle, "Mix_LoadMUS", m.LoadMUS, f);
    Resolve(handle, "Mix_FreeMusic", m.FreeMusic, f);
    Resolve(handle, "Mix_PlayMusic", m.PlayMusic, f);
    Resolve(handle, "Mix_HaltMusic", m.HaltMusic, f);
    Resolve(handle, "Mix_PauseMusic", m.PauseMusic, f);
    Resolve(handle, "Mix_ResumeMusic", m.ResumeMusic, f);
    Resolve(handle, "Mix_PlayingMusic", m.PlayingMusic, f);
    Resolve(handle, "Mix_PausedMusic", m.PausedMusic, f);
    Resolve(handle, "Mix_SetMusicPosition", m.SetMusicPosition, f);
    Resolve(handle, "Mix_GetMusicPosition", m.GetMusicPosition, f);
    Resolve(handle, "Mix_LoadWAV", m.LoadWAV, f);
    Resolve(handle, "Mix_QuickLoad_RAW", m.QuickLoad_RAW, f);
    Resolve(handle, "Mix_FreeChunk", m.FreeChunk, f);
    Resolve(handle, "Mix_PlayChannel", m.PlayChannel, f);
    Resolve(handle, "Mix_HaltChannel", m.HaltChannel, f);
    Resolve(handle, "Mix_Playing", m.Playing, f);
    return loaded;
}

// Touched from the main thread only; the loading thread just returns its result.
struct State {
    std::future<Loaded> pending;
    std::optional<Loaded> done;
};

State& TheState()
{
    static State state;
    return state;
}

} // namespace

void PrepareAudio()
{
    PreloadMixer();
}

void PreloadMixer()
{
    State& s = TheState();
    if (!s.done && !s.pending.valid())
        s.pending = std::async(std::launch::async, Load);
}

const MixerLibrary* Mixer(std::string& failure)
{
    State& s = TheState();
    if (!s.done)
        s.done = s.pending.valid() ? s.pending.get() : Load();
    failure = s.done->failure;
    return failure.empty() ? &s.done->library : nullptr;
}

const MixerLibrary& LoadedMixer() noexcept
{
    return TheState().done->library;
}

} // namespace kolvain
