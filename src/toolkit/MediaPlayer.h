// The media player component: the game's music files on the platform's one music stream.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace kolvain {

// mpNotReady: nothing is open. An open track is stopped until played, after
// Stop and once it has ended. A sound device that has gone (its sound server
// restarted, say) is the platform's to bring back: the track plays on for us.
// So is a network that fails while a file comes (the page's back end): a file
// still arriving is open, and plays once it is there.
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
    // Never blocks on a special file, nor on a network. Throws when it cannot be
    // opened, naming the file and the reason ("file not found", "no sound device
    // (...)", ...). A file that comes late and turns out missing or no MP3 fails
    // the same way later, from the message loop (RaiseLateFailure).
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

    // Throws, once, what made the open track's file unplayable after its open
    // returned, and leaves nothing open, as a failed open would have; otherwise
    // nothing. The message loop asks every player at the platform's TrackFailed.
    void RaiseLateFailure();
    // The players alive now, in the order they were made.
    static std::vector<TMediaPlayer*> Players();
    // Whether the player is still alive (a box shown for one may end another).
    static bool Alive(const TMediaPlayer* player) noexcept;

private:
    std::unique_ptr<platform::AudioTrack> track_;
};

} // namespace kolvain
