// The effects as SoundEffects.cpp keeps them, by path; the tests' probes (AudioProbes.cpp) look
// into them too, so they are not private to that file.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "platform/sdl/AudioProbes.h"
#include "platform/sdl/Mixer.h"

struct SDL_Thread;

namespace kolvain::platform {

struct Effect {
    EffectState state = EffectState::Loading;
    Samples samples;
    std::chrono::steady_clock::time_point failedAt;
    // An SDL thread: SDL frees its per-thread error text when it ends, which
    // it cannot do for a thread it did not start.
    SDL_Thread* loader = nullptr;
};

struct Effects {
    std::mutex mutex; // guards `byPath` against the loaders
    std::map<std::string, Effect> byPath; // by the system's path
    Samples beep; // UI thread only

    ~Effects() { Forget(); }

    // Waits for the loaders still reading (a bounded read each), then drops everything.
    void Forget() noexcept;
};

Effects& TheEffects();

} // namespace kolvain::platform
