// The music steps of the window's handlers, each in its fixed order: stop, file name, open, play.
#include "sound/Music.h"

#include <algorithm>
#include <utility>

#include "base/Exception.h"
#include "platform/Audio.h"

namespace kolvain {
namespace {

// The level label shows an int with "%i"; a positive int has at most ten digits.
constexpr std::size_t MaxLevelDigits = 10;

bool IsLevelText(const std::string& text)
{
    return !text.empty() && text.size() <= MaxLevelDigits
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The tail every music step ends with: the file name, open, play.
void OpenAndPlay(TMediaPlayer& player, std::string fileName)
{
    player.FileName = std::move(fileName);
    player.Open();
    player.Play();
}

} // namespace

std::string LevelTrack(const std::string& levelText)
{
    // The label's text becomes part of a path: anything but digits could leave res.
    if (!IsLevelText(levelText))
        throw Exception("The level \"" + levelText + "\" names no music track");
    return ".\\res\\muzik" + levelText + ".mp3";
}

void StartIntro(TMediaPlayer& player)
{
    platform::PreloadSoundFile(RowSound);
    OpenAndPlay(player, IntroTrack);
}

void StartLevelMusic(TMediaPlayer& player, const std::string& levelText)
{
    player.Stop();
    OpenAndPlay(player, LevelTrack(levelText));
}

void ReturnToIntro(TMediaPlayer& player)
{
    player.Stop();
    OpenAndPlay(player, IntroTrack);
}

void MusicCheck(TMediaPlayer& player, const std::string& levelText)
{
    // With nothing open the mode is mpNotReady, not "stopped": a track that
    // failed to open is not retried on every tick. One ask a tick: the mode
    // takes the device's lock.
    if (player.Mode() != TMPModes::mpStopped)
        return;
    OpenAndPlay(player, LevelTrack(levelText));
}

void PlayRowSound()
{
    platform::PlaySoundFile(RowSound);
}

} // namespace kolvain
