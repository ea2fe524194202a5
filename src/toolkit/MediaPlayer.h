// The media player component: the game's music files on the platform's one music stream.
#pragma once

#include <memory>
#include <string>

#include "platform/Audio.h"

namespace kolvain {

// mpNotReady: nothing is open. An open track is stopped until played, after
// Stop and once it has ended. A sound device that has gone (its sound server
// restarted, say) is the platform's to bring back: the track plays on for us.
enum class TMPModes { mpNotReady, mpStopped, mpPlaying };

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
    // Each open tries the sound device again while the game has never had one.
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
    std::unique_ptr<platform::AudioTrack> track_;
};

} // namespace kolvain
