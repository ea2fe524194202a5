// Sound as the toolkit needs it: music tracks on one music stream, short effects on one channel, the device.
// What any back end must do; the system's own media player could do all of it.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kolvain::platform {

// Every path here is the game's own spelling ("res\s1.wav", ".\res\muzik1.mp3"):
// '\' separated and relative to the working directory. The back end turns it into
// its system's spelling, and names the file that way in its errors.

// What a track is doing. NotOpen: the back end has let go of it (CloseAudio).
// Stopped: opened and not played yet, held by Stop, ended, or another track took
// the music stream.
enum class TrackMode { NotOpen, Stopped, Playing };

// One music track, open for playing on the music stream.
class AudioTrack {
public:
    virtual ~AudioTrack() = default;

    // Takes the music stream and plays on from where the track is; one that
    // has ended starts over. Whatever track had the stream stays where it was.
    // May throw an Exception naming the file and the reason.
    virtual void Play() = 0;
    // Holds the track where it is.
    virtual void Stop() noexcept = 0;
    virtual TrackMode Mode() const noexcept = 0;
    // Why a track whose file came after its open cannot be played after all: the
    // Exception's text that the open would have thrown, once the back end has
    // said TrackFailed (see OpenTrack), and once only. Back ends that read their
    // files while opening have nothing to tell here.
    virtual std::optional<std::string> TakeFailure() { return std::nullopt; }

protected:
    AudioTrack() = default;
    AudioTrack(const AudioTrack&) = default;
    AudioTrack& operator=(const AudioTrack&) = default;
};

// Opens an MP3 file, stopped at its beginning, bringing up the sound device
// when there is none. Throws an Exception naming the file and the reason: the
// file's own ("file not found", "not a playable MP3 file", ...) or the device's
// ("no sound device (...)").
// A device that the game has had once and lost (its sound server restarted, a
// headset taken away) is the back end's business: a track that was playing
// stays Playing with its position held, an open of a good file succeeds, and
// both play on once a device is back, with no error. Only while there has never
// been a device does an open fail for the want of one.
// A file that comes over a network is never waited for: where its answer is not
// there at once the open returns a track that is open while the file arrives,
// Stopped until played and Playing once played, and the music starts when enough
// of the file is there. A network that fails, then or later (a server down for a
// while, a cut connection, no network at all), is as a lost device: no error, the
// track keeps its mode and place, and the back end fetches the file again until
// it comes. A file that turns out missing or no MP3 after the open returned turns
// the track NotOpen, as a failed open would have left it, and WaitEvent returns
// an Event of type TrackFailed; TakeFailure then gives the open's text. A track
// destroyed before that tells nothing. The desktops' back ends read their files
// in the open, which fails or succeeds there and then, and never tell late.
std::unique_ptr<AudioTrack> OpenTrack(const std::string& path);

// Plays a short effect asynchronously on a channel of its own; a new call cuts
// off the sound still playing. Never fails and never waits for the file: a
// missing or unusable file plays the system's stand-in sound instead. Nothing
// plays while there is no device.
void PlaySoundFile(const std::string& path);
// Gets an effect ready for PlaySoundFile, if the back end prepares effects at all. Never waits.
void PreloadSoundFile(const std::string& path);

// The device comes up with the first sound. This lets go of every open track
// (they turn NotOpen) and effect, then of the device. Call it after the last
// track has been closed and before the display closes. Safe to repeat; the
// next sound brings the device up again.
void CloseAudio() noexcept;

} // namespace kolvain::platform
