// Music on the web: each track an <audio> element of the page, on one music stream. An open
// fetches the file first, so that a missing one fails with the server's answer.
#include "base/Exception.h"
#include "platform/Audio.h"
#include "platform/web/Web.h"

extern "C" {
// Fetches the file and makes its player (Asyncify: the program waits for the answer): the
// track's number, or 0 with the reason kept for kolvain_web_track_error.
int kolvain_web_track_open(const char* url);
void kolvain_web_track_error(char* reason, int size);
void kolvain_web_track_play(int track);
void kolvain_web_track_stop(int track);
// 0 let go of (CloseAudio) or unplayable, 1 stopped, 2 playing.
int kolvain_web_track_mode(int track);
void kolvain_web_track_close(int track);
}

namespace kolvain::platform {
namespace {

class PageTrack final : public AudioTrack {
public:
    explicit PageTrack(const std::string& gamePath) : path_(PagePath(gamePath))
    {
        track_ = kolvain_web_track_open(path_.c_str());
        if (track_ == 0) {
            char reason[256] = {};
            kolvain_web_track_error(reason, sizeof reason);
            throw Exception("Cannot open \"" + path_ + "\": " + reason);
        }
    }

    ~PageTrack() override { kolvain_web_track_close(track_); }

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
    std::string path_;
    int track_ = 0;
};

} // namespace

std::unique_ptr<AudioTrack> OpenTrack(const std::string& path)
{
    return std::make_unique<PageTrack>(path);
}

} // namespace kolvain::platform
