// The SDL back end's music track: an MP3 file that libmpg123 decodes for the output's callback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Audio.h"

struct mpg123_handle_struct;

namespace kolvain::platform {

class Mp3Track final : public AudioTrack {
public:
    // Opens the device as OpenAudioOutput says, then the file at this native
    // path, and reads the first frame's header. Throws an Exception naming the
    // path and the reason.
    explicit Mp3Track(const std::string& path);
    ~Mp3Track() override;
    Mp3Track(const Mp3Track&) = delete;
    Mp3Track& operator=(const Mp3Track&) = delete;

    void Play() override;
    void Stop() noexcept override;
    // Playing also while a lost device is waited for: the track is held where
    // it was and goes on once a device is back.
    TrackMode Mode() const noexcept override;

    // The audio thread, under the device's lock: decodes up to `frames`
    // samples into `out` and returns how many it wrote; fewer once the
    // track has ended.
    int Decode(std::int16_t* out, int frames) noexcept;
    // Lets go of the decoder and the file: the track is NotOpen after.
    void Release() noexcept;

private:
    std::string path_;
    mpg123_handle_struct* decoder_ = nullptr;
    struct ReadAhead;
    std::unique_ptr<ReadAhead> input_; // the file, read for the decoder in blocks
    // Read by the callback: changed only under the device's lock.
    bool playing_ = false;
    bool ended_ = false;
};

} // namespace kolvain::platform
