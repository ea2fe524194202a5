// The soundtrack's files as the game names them: the intro and the row sound (the level tracks in Music.h).
#pragma once

namespace kolvain {

inline constexpr const char* IntroTrack = "res\\intro.mp3";
inline constexpr const char* RowSound = "res\\s1.wav";

} // namespace kolvain
