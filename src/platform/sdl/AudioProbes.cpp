// The sound tests' probes into the SDL back end (AudioProbes.h): built into a library of their
// own that only the tests link, so the game carries none of them.
#include "platform/sdl/AudioProbes.h"

#include <SDL.h>

#include <mutex>

#include "platform/sdl/AudioDeviceState.h"
#include "platform/sdl/Mixer.h"
#include "platform/sdl/RegularFile.h"
#include "platform/sdl/SoundEffectsState.h"

namespace kolvain::platform {

EffectState SoundFileState(const std::string& path)
{
    Effects& all = TheEffects();
    std::lock_guard lock(all.mutex);
    const auto it = all.byPath.find(NativePath(path));
    return it != all.byPath.end() ? it->second.state : EffectState::NotTried;
}

bool SoundFilePlaying() noexcept
{
    return EffectPlaying();
}

void TakeTheDeviceAway() noexcept
{
    std::lock_guard lock(TheDevice().mutex);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SoundDeviceTries() noexcept
{
    return TheDevice().tries;
}

} // namespace kolvain::platform
