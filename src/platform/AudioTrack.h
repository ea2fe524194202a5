// One MP3 file open for streaming into the output's music stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace kolvain {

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

} // namespace kolvain
