// The mixer library, opened at run time so that its long chain of codec libraries loads beside the display's start-up.
#pragma once

#include <string>

#include <SDL_mixer.h>

namespace kolvain {

// The mixer's functions the toolkit calls, resolved from the loaded library.
struct MixerLibrary {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_ReserveChannels) ReserveChannels;
    decltype(&::Mix_LoadMUS) LoadMUS;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_PauseMusic) PauseMusic;
    decltype(&::Mix_ResumeMusic) ResumeMusic;
    decltype(&::Mix_PlayingMusic) PlayingMusic;
    decltype(&::Mix_PausedMusic) PausedMusic;
    decltype(&::Mix_SetMusicPosition) SetMusicPosition;
    decltype(&::Mix_GetMusicPosition) GetMusicPosition;
    decltype(&::Mix_LoadWAV) LoadWAV;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Playing) Playing;
};

// Starts loading the library on a thread of its own. Later calls do nothing.
void PreloadMixer();

// The loaded library, waiting for a load under way or loading it now. Null when
// it cannot be loaded; failure then says why. The library stays loaded for the
// rest of the process: the mixer's own threads may still run code from it.
const MixerLibrary* Mixer(std::string& failure);

// The library once Mixer has returned it: for code that only runs on mixer
// objects, which exist only after a successful load.
const MixerLibrary& LoadedMixer() noexcept;

} // namespace kolvain
