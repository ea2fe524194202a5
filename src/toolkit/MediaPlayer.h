// Plays one music file at a time through the mixer; errors are Exceptions.
#pragma once

#include <memory>
#include <string>

namespace kolvain {

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

class TMediaPlayer {
public:
    TMediaPlayer();
    ~TMediaPlayer(); // closes whatever is open
    TMediaPlayer(const TMediaPlayer&) = delete;
    TMediaPlayer& operator=(const TMediaPlayer&) = delete;

    // A path as the game spells it, with '\' separators, relative to the working directory.
    std::string FileName;

    // Closes what was open, then opens FileName. Throws when it cannot be opened.
    void Open();
    // Plays from the current position. Throws "No MCI device open" when nothing is open.
    void Play();
    // Throws "No MCI device open" when nothing is open.
    void Stop();
    void Close() noexcept;
    // False while nothing is open: then there is no mode to compare.
    bool IsOpen() const noexcept;
    // Meaningful only while IsOpen().
    TMPModes Mode() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Plays a short effect asynchronously on a channel of its own; a new call cuts
// off the sound still playing. Never fails: a missing file plays a built-in beep.
void PlaySoundFile(const char* path);
// True while the last effect is still sounding.
bool SoundFilePlaying() noexcept;

// Gets the sound output ready at start-up, before the first sound is asked for.
void PrepareAudio();
// Closes every player and effect and the sound output; the next sound opens it again.
void CloseAudio() noexcept;

// The game's "res\s1.wav" style path in this platform's spelling.
std::string NativePath(const std::string& gamePath);

} // namespace kolvain
