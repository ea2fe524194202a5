// The one audio output the music and the effects share, opened on first use.
#pragma once

#include <string>

namespace kolvain {

// Brings up SDL's audio subsystem and the mixer the first time it is asked.
// Returns "" when sound can be played, otherwise why not (no sound device, no
// driver). A failure is remembered: later calls answer at once with the same
// reason instead of probing the hardware again on every gravity tick.
const std::string& OpenAudio();

// Closes every open player and effect, then the mixer and the audio subsystem.
// Call it after the window (and so its media player) is gone and before
// SDL_Quit. Safe to repeat; the next sound opens the device again.
void CloseAudio() noexcept;

// Whoever keeps mixer objects registers how to let go of them; CloseAudio
// calls every hook before the mixer goes away. Registering twice is harmless.
using AudioCloseHook = void (*)() noexcept;
void AtAudioClose(AudioCloseHook hook);

// The format the mixer is opened with; SDL converts for the device. One channel:
// the soundtrack and the effects are all mono, so a second would only double the
// decoder's conversion and the mixing for two identical sides.
inline constexpr int MixRate = 44100;
inline constexpr int MixChannels = 1;

} // namespace kolvain
