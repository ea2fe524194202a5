// MP3 tracks decoded by libmpg123 straight into the device's buffer.
#include "platform/sdl/Mp3Track.h"

#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/Exception.h"
#include "platform/sdl/AudioDevice.h"
#include "platform/sdl/Mixer.h"
#include "platform/sdl/RegularFile.h"
#include "platform/SoundRules.h"

namespace kolvain::platform {

// The decoder asks for each MP3 frame's header and body apart: two reads every
// 26 ms of music. It is fed from a block read ahead instead, one read a second.
struct Mp3Track::ReadAhead {
    int fd = -1;
    std::size_t at = 0; // the next byte for the decoder in `block`
    std::size_t end = 0; // what `block` holds
    std::array<unsigned char, 16 * 1024> block;

    ~ReadAhead()
    {
        if (fd >= 0)
            ::close(fd);
    }

    static mpg123_ssize_t Read(void* handle, void* to, std::size_t wanted)
    {
        auto& r = *static_cast<ReadAhead*>(handle);
        if (r.at == r.end) {
            ssize_t got = 0;
            do
                got = ::read(r.fd, r.block.data(), r.block.size());
            while (got < 0 && errno == EINTR);
            if (got <= 0)
                return got;
            r.at = 0;
            r.end = static_cast<std::size_t>(got);
        }
        const std::size_t n = std::min(wanted, r.end - r.at);
        std::memcpy(to, r.block.data() + r.at, n);
        r.at += n;
        return static_cast<mpg123_ssize_t>(n);
    }

    static off_t Seek(void* handle, off_t offset, int whence)
    {
        auto& r = *static_cast<ReadAhead*>(handle);
        // The descriptor is ahead of the decoder by what the block still holds.
        if (whence == SEEK_CUR)
            offset -= static_cast<off_t>(r.end - r.at);
        r.at = r.end = 0;
        return ::lseek(r.fd, offset, whence);
    }
};

namespace {

// Every open track, so that CloseAudio can let go of them all. UI thread only.
std::vector<Mp3Track*>& OpenTracks()
{
    static std::vector<Mp3Track*> tracks;
    return tracks;
}

[[noreturn]] void CannotOpen(const std::string& path, const std::string& reason)
{
    throw Exception("Cannot open \"" + path + "\": " + reason);
}

// A decoder that prints nothing and gives exactly the output's format: mono
// (a stereo file is mixed down) signed 16-bit at the output's rate.
mpg123_handle* NewDecoder()
{
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (h == nullptr)
        return nullptr;
    if (mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_MONO_MIX, 0) != MPG123_OK
        || mpg123_format_none(h) != MPG123_OK
        || mpg123_format(h, OutputRate, MPG123_MONO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        mpg123_delete(h);
        return nullptr;
    }
    return h;
}

// Reads up to the first frame's header, not the whole file: the rest streams
// while it plays. False when there is no MPEG audio to decode.
bool StartDecoding(mpg123_handle* h, void* input, mpg123_ssize_t (*read)(void*, void*, std::size_t),
                   off_t (*seek)(void*, off_t, int))
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    return mpg123_replace_reader_handle(h, read, seek, nullptr) == MPG123_OK && mpg123_open_handle(h, input) == MPG123_OK &&
        mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK;
}

} // namespace

Mp3Track::Mp3Track(const std::string& path) : path_(path)
{
    if (const std::string& noDevice = OpenAudioOutput(); !noDevice.empty())
        CannotOpen(path, noDevice);
    RegularFile file(path);
    if (!file.IsOpen())
        CannotOpen(path, file.Failure());
    // The decoder would look for a frame far into a file that is none: the rule every back end
    // keeps says first whether it is an MP3.
    const int fd = file.Descriptor();
    const bool mp3 = IsMp3([fd](std::uint64_t offset, std::uint8_t* to, std::size_t size) -> std::size_t {
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(fd, to + got, size - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    });
    if (!mp3)
        CannotOpen(path, "not a playable MP3 file");
    mpg123_handle* h = NewDecoder();
    if (h == nullptr)
        CannotOpen(path, "the MP3 decoder cannot start");
    auto input = std::make_unique<ReadAhead>();
    input->fd = file.Release();
    if (!StartDecoding(h, input.get(), ReadAhead::Read, ReadAhead::Seek)) {
        mpg123_delete(h);
        CannotOpen(path, "not a playable MP3 file");
    }
    decoder_ = h;
    input_ = std::move(input);
    OpenTracks().push_back(this);
}

Mp3Track::~Mp3Track()
{
    Release();
}

void Mp3Track::Release() noexcept
{
    if (decoder_ == nullptr)
        return;
    {
        AudioLock lock;
        if (MusicStream() == this)
            MusicStream() = nullptr;
        playing_ = false;
    }
    mpg123_delete(decoder_);
    input_.reset();
    decoder_ = nullptr;
    std::erase(OpenTracks(), this);
}

void Mp3Track::Play()
{
    // After a CloseAudio this brings a device up again, or says why not; a lost
    // one is waited for.
    if (const std::string& noDevice = OpenAudioOutput(); !noDevice.empty())
        throw Exception("Cannot play \"" + path_ + "\": " + noDevice);
    if (decoder_ == nullptr)
        return; // let go of by CloseAudio
    AudioLock lock;
    if (ended_) {
        mpg123_seek(decoder_, 0, SEEK_SET);
        ended_ = false;
    }
    Mp3Track*& stream = MusicStream();
    if (stream != nullptr && stream != this)
        stream->playing_ = false; // it keeps its place in its own decoder
    stream = this;
    playing_ = true;
}

void Mp3Track::Stop() noexcept
{
    AudioLock lock;
    playing_ = false;
}

TrackMode Mp3Track::Mode() const noexcept
{
    CheckAudioOutput();
    AudioLock lock;
    if (decoder_ == nullptr)
        return TrackMode::NotOpen;
    return MusicStream() == this && playing_ ? TrackMode::Playing : TrackMode::Stopped;
}

int Mp3Track::Decode(std::int16_t* out, int frames) noexcept
{
    if (!playing_)
        return 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    const std::size_t wanted = static_cast<std::size_t>(frames) * sizeof(std::int16_t);
    std::size_t filled = 0;
    int idle = 0;
    while (filled < wanted) {
        std::size_t done = 0;
        const int result = mpg123_read(decoder_, bytes + filled, wanted - filled, &done);
        filled += done;
        if (result == MPG123_NEW_FORMAT)
            continue; // always the one format we allowed
        // The end, a broken rest of the file, or a read that keeps giving nothing.
        if (result != MPG123_OK || (done == 0 && ++idle > 4)) {
            playing_ = false;
            ended_ = true;
            break;
        }
    }
    return static_cast<int>(filled / sizeof(std::int16_t));
}

void ReleaseTracks() noexcept
{
    while (!OpenTracks().empty())
        OpenTracks().back()->Release();
}

std::unique_ptr<AudioTrack> OpenTrack(const std::string& path)
{
    return std::make_unique<Mp3Track>(NativePath(path));
}

} // namespace kolvain::platform
