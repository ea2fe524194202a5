// Music on the web: each track an <audio> element of the page, on one music stream. An open
// fetches the file first, so that a missing one fails with the server's answer, and one that is
// no MP3 by the rule every back end keeps (SoundRules.h) is refused before it plays.
#include <utility>

#include "base/Exception.h"
#include "platform/Audio.h"
#include "platform/SoundRules.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

class PageTrack final : public AudioTrack {
public:
    explicit PageTrack(const std::string& gamePath) : path_(PagePath(gamePath))
    {
        track_ = kolvain_web_track_fetch(path_.c_str());
        std::string why;
        if (track_ == 0) {
            char reason[256] = {};
            kolvain_web_track_error(reason, sizeof reason);
            why = reason;
        } else if (!IsMp3(Reader())) {
            why = "not a playable MP3 file";
            kolvain_web_track_close(std::exchange(track_, 0));
        }
        if (!why.empty()) {
            kolvain_web_track_cannot_open(path_.c_str(), why.c_str());
            throw Exception("Cannot open \"" + path_ + "\": " + why);
        }
        kolvain_web_track_ready(track_);
    }

    ~PageTrack() override { kolvain_web_track_close(track_); }

    PageTrack(const PageTrack&) = delete;
    PageTrack& operator=(const PageTrack&) = delete;

    // Where the browser holds sound back until the player acts, the track counts as playing
    // and starts at the first key, click or tap.
    void Play() override { kolvain_web_track_play(track_); }
    void Stop() noexcept override { kolvain_web_track_stop(track_); }

    TrackMode Mode() const noexcept override
    {
        switch (kolvain_web_track_mode(track_)) {
        case 2: return TrackMode::Playing;
        case 1: return TrackMode::Stopped;
        default: return TrackMode::NotOpen;
        }
    }

private:
    // The fetched file's bytes, as the page holds them.
    ReadAt Reader() const
    {
        return [track = track_](std::uint64_t offset, std::uint8_t* to, std::size_t size) -> std::size_t {
            const int got = kolvain_web_track_read(track, static_cast<double>(offset), to, static_cast<int>(size));
            return got > 0 ? static_cast<std::size_t>(got) : 0;
        };
    }

    std::string path_;
    int track_ = 0;
};

} // namespace

std::unique_ptr<AudioTrack> OpenTrack(const std::string& path)
{
    return std::make_unique<PageTrack>(path);
}

} // namespace kolvain::platform
