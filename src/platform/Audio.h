// Sound as the toolkit needs it: MP3 tracks on one music stream, short effects on one channel, the device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace kolvain::platform {

// One MP3 file open for streaming into the output's music stream.
class AudioTrack {
public:
    // Opens the device, anew when the last one failed or has gone, and the
    // file, and reads the first frame's header. Throws an Exception naming
    // the path and the reason.
    explicit AudioTrack(const std::string& path);
    ~AudioTrack();
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;

    // False once CloseAudio has let go of the track.
    bool IsOpen() const noexcept { return decoder_ != nullptr; }
    // Takes the music stream and plays on from where the track is; one that
    // has ended starts over. Whatever track had the stream stays where it was.
    void Play();
    // Holds the track where it is.
    void Stop() noexcept;
    // False also once the device has gone: the track stays open, where it was.
    bool Playing() const noexcept;

    // The audio thread, under the device's lock: decodes up to `frames`
    // samples into `out` and returns how many it wrote; fewer once the
    // track has ended.
    int Decode(std::int16_t* out, int frames) noexcept;

private:
    void Release() noexcept;
    static void ReleaseAll() noexcept;

    std::string path_;
    mpg123_handle_struct* decoder_ = nullptr;
    struct ReadAhead;
    std::unique_ptr<ReadAhead> input_; // the file, read for the decoder in blocks
    // Read by the callback: changed only under the device's lock.
    bool playing_ = false;
    bool ended_ = false;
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

// The device opens with the first sound. This closes every open track and
// effect, then the device. Call it after the last track is closed and before
// SDL_Quit. Safe to repeat; the next sound opens the device again.
void CloseAudio() noexcept;

// The game's "res\s1.wav" style path in this platform's spelling.
std::string NativePath(const std::string& gamePath);

} // namespace kolvain::platform
