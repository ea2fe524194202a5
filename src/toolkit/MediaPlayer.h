// The media player component and the short effects: one music stream, one effect channel.
#pragma once

#include <memory>
#include <string>

namespace kolvain {

// mpNotReady: nothing is open. An open track is stopped until played, after
// Stop, once it has ended, and once the sound device has gone (its sound
// server restarted, say): the next open brings up a device anew.
enum class TMPModes { mpNotReady, mpStopped, mpPlaying };

class AudioTrack;

class TMediaPlayer {
public:
    TMediaPlayer();
    ~TMediaPlayer(); // closes whatever is open
    TMediaPlayer(const TMediaPlayer&) = delete;
    TMediaPlayer& operator=(const TMediaPlayer&) = delete;

    // A path as the game spells it, with '\' separators, relative to the working directory.
    std::string FileName;

    // Closes what was open, then opens FileName: an MP3 in a regular file.
    // Never blocks on a special file. Throws when it cannot be opened, naming
    // the file and the reason ("file not found", "no sound device (...)", ...).
    // Each open tries the sound device again when the last try failed.
    void Open();
    // Plays from the current position; a track that has ended starts over.
    // Throws "No MCI device open" when nothing is open.
    void Play();
    // Keeps the position. Throws "No MCI device open" when nothing is open.
    void Stop();
    void Close() noexcept;
    // False while nothing is open: then there is no mode to compare.
    bool IsOpen() const noexcept;
    TMPModes Mode() const noexcept;

private:
    std::unique_ptr<AudioTrack> track_;
};

// Plays a short effect asynchronously on a channel of its own; a new call cuts
// off the sound still playing. Never fails and never waits for a file: until
// the file has loaded (on a thread of its own), and when it is missing, broken
// or too long for an effect, a built-in beep plays instead. Brings the sound
// device up again when it has gone, but leaves one that failed to the next
// music open: removed rows do not probe the hardware each.
void PlaySoundFile(const char* path);
// Starts loading an effect so that PlaySoundFile finds it ready. Never waits.
void PreloadSoundFile(const char* path);
// Where an effect file stands. Loaded: PlaySoundFile plays it and not the
// beep. Failed: missing, not a regular file, not a WAV, or too long for an
// effect; it is tried again on a call some seconds later.
enum class TSoundFileState { NotTried, Loading, Loaded, Failed };
TSoundFileState SoundFileState(const char* path);
// True while the last effect is still sounding.
bool SoundFilePlaying() noexcept;

// Called once at start-up, before the first form. Cheap: the device opens with the first sound.
void PrepareAudio();
// Closes every open player and effect, then the device. Call it after the
// window (and so its media player) is gone and before SDL_Quit. Safe to
// repeat; the next sound opens the device again.
void CloseAudio() noexcept;

// The game's "res\s1.wav" style path in this platform's spelling.
std::string NativePath(const std::string& gamePath);

} // namespace kolvain
