// When which music plays: the intro, the level tracks and the row sound.
#pragma once

#include <string>

#include "sound/Tracks.h"
#include "toolkit/MediaPlayer.h"

namespace kolvain {

// ".\res\muzik" + level text + ".mp3". Only the level label's digits may enter a path.
std::string LevelTrack(const std::string& levelText);

// The window's creation ends with this: open the intro and play it. The row
// sound starts loading too, off this thread, ready for the first full row.
void StartIntro(TMediaPlayer& player);
// Start: stop, then open and play the track the level label names.
void StartLevelMusic(TMediaPlayer& player, const std::string& levelText);
// Pause: stop, then the intro again.
void ReturnToIntro(TMediaPlayer& player);
// After every gravity tick: a level track that has ended starts again, picked
// by the level label as it reads now. Nothing happens while nothing is open.
void MusicCheck(TMediaPlayer& player, const std::string& levelText);
// A removed row.
void PlayRowSound();

} // namespace kolvain
