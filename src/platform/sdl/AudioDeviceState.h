// The sound device's state as the device code and its keeper share it; the tests' probes
// (AudioProbes.cpp) look into it too, so it is not private to AudioDevice.cpp.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

struct SDL_Thread;

namespace kolvain::platform {

// Untried and Failed: the game has had no device yet (or CloseAudio let it
// go). Open and Waiting: it has had one, and the keeper runs.
enum class DeviceState { Untried, Open, Failed, Waiting };

struct Device {
    // The UI thread against the keeper. Not held while the keeper tries a
    // device: the UI thread makes no SDL audio call while one is waited for.
    std::mutex mutex;
    DeviceState state = DeviceState::Untried;
    std::uint32_t id = 0; // SDL's device, 0 while there is none
    std::string failure;

    // Set by SDL's removal event, from whichever thread sends it; the watch
    // takes `wakeMutex` only, never `mutex`: SDL2 sends it from the audio
    // thread, which SDL_CloseAudioDevice waits for.
    std::atomic<std::uint32_t> watched = 0;
    std::atomic<bool> removed = false;

    // An SDL thread: SDL frees its per-thread error text when it ends, which
    // it cannot do for a thread it did not start.
    SDL_Thread* keeper = nullptr;
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool woken = false; // under wakeMutex
    bool hurry = false; // under wakeMutex: a try now, not at the next second
    bool stopping = false; // under wakeMutex
    std::atomic<int> tries = 0; // since the last CloseAudio

    // A program that ends without CloseAudio still ends the keeper first.
    ~Device();
};

Device& TheDevice();

} // namespace kolvain::platform
