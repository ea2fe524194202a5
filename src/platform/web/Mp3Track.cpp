// Music on the web: each track an <audio> element of the page, on one music stream. An open starts
// the file's fetch and returns at once, the track open while the file comes; what the page then
// says of it (Mp3Track.js, through the wait's Track news) is judged here: a file the server says is
// not there (SoundRules' FileMissing) or that is no MP3 by the rule every back end keeps is no track
// after all, told as the open would have told it; any other failure of the network passes, and the
// file is fetched again until it comes. A player's error is the sound output's or the file's by the
// rule of SoundRules' OutputLost: an output that went is waited for as the network is.
#include <array>
#include <map>
#include <utility>

#include "base/Exception.h"
#include "platform/Audio.h"
#include "platform/SoundRules.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

// What the page says of a track (kolvain_web_track_news).
struct News {
    enum class Fetch : int { None = 0, Waiting = 1, Arriving = 2, Whole = 3, Refused = 4, Failed = 5 };
    Fetch fetch = Fetch::None;
    int status = 0;
    bool offline = false;
    bool player = false;
    bool played = false;
    int error = 0;
    bool playingOn = false;
    bool playing = false;
};

class PageTrack;

// The open tracks by the page's number: the news of any other is dropped.
std::map<int, PageTrack*>& Open()
{
    static std::map<int, PageTrack*> tracks;
    return tracks;
}

class PageTrack final : public AudioTrack {
public:
    explicit PageTrack(const std::string& gamePath) : path_(PagePath(gamePath))
    {
        id_ = kolvain_web_track_open(path_.c_str());
        if (id_ == 0) {
            const std::string why = "no sound device (this browser has no audio player)";
            kolvain_web_track_cannot_open(path_.c_str(), why.c_str());
            throw Exception("Cannot open \"" + path_ + "\": " + why);
        }
        Open()[id_] = this;
    }

    ~PageTrack() override
    {
        Open().erase(id_);
        kolvain_web_track_close(id_);
    }

    PageTrack(const PageTrack&) = delete;
    PageTrack& operator=(const PageTrack&) = delete;

    // Where the browser holds sound back until the player acts, the track counts as playing
    // and starts at the first key, click or tap; so does a file still coming, once it is there.
    void Play() override { kolvain_web_track_play(id_); }
    void Stop() noexcept override { kolvain_web_track_stop(id_); }

    TrackMode Mode() const noexcept override
    {
        switch (kolvain_web_track_mode(id_)) {
        case 2: return TrackMode::Playing;
        case 1: return TrackMode::Stopped;
        default: return TrackMode::NotOpen;
        }
    }

    std::optional<std::string> TakeFailure() override { return std::exchange(failure_, std::nullopt); }

    // Takes in the page's news of the track: true when it has turned out no track.
    bool Hear()
    {
        if (refused_)
            return false;
        const News news = Read();
        fetching_ = news.fetch == News::Fetch::Waiting || news.fetch == News::Fetch::Arriving;
        switch (news.fetch) {
        case News::Fetch::Refused:
            if (FileMissing(news.status))
                return Refuse(Answer(news.status));
            Wait(Answer(news.status));
            break;
        case News::Fetch::Failed:
            // Told in the page's words, the same in every browser: theirs for it differ and add nothing.
            Wait(news.offline ? "the page is offline" : "the network failed");
            break;
        case News::Fetch::Arriving:
        case News::Fetch::Whole:
            if (!mp3_) {
                switch (CheckMp3(Reader(), news.fetch == News::Fetch::Whole)) {
                case Mp3Check::No: return Refuse("not a playable MP3 file");
                case Mp3Check::Yes: mp3_ = true; break;
                case Mp3Check::Undecided: break;
                }
            }
            if (mp3_ && news.fetch == News::Fetch::Whole && !news.player) {
                waitingFor_.clear();
                kolvain_web_track_ready(id_);
            }
            break;
        case News::Fetch::None:
        case News::Fetch::Waiting: break;
        }
        if (news.player && news.error != 0) {
            const std::string said = Text(1);
            if (!OutputLost(mp3_, news.played, SoundOutputAway(), said))
                return Refuse("not a playable MP3 file");
            // The output's: the track holds its place until the output is back.
            kolvain_web_track_hold(id_);
            held_ = true;
            LoseOutput(said.empty() ? "the player's error " + std::to_string(news.error) : said);
        }
        return false;
    }

    // Whether the track waits to be tried again: its file to be fetched again, or the output.
    bool Waits() const noexcept { return !refused_ && (failed_ || held_); }

    // Tries again what the track waits for: a fetch that failed (afresh: one still running too, a
    // server that never answers or a connection of the network the browser had before), a player
    // that holds its place for the output; and a track that plays on tells the output is there.
    // A fetch is never given up by time: one that only comes slowly (behind the page's worker,
    // which answers with the whole file) would be begun again and again.
    void Retry(bool afresh)
    {
        if (refused_)
            return;
        const News news = Read();
        if (afresh && fetching_)
            failed_ = true;
        if (failed_) {
            failed_ = false;
            fetching_ = true;
            kolvain_web_track_fetch(id_);
        }
        if (news.playingOn) {
            if (held_)
                kolvain_web_track_unhold(id_);
            held_ = false;
            OutputReturned();
        } else if (held_ && Mode() == TrackMode::Playing && (news.error != 0 || !news.playing)) {
            // Tried again only when the last try failed or never started: one that plays on
            // without an error yet is let play until it has played long enough to tell.
            kolvain_web_track_revive(id_);
        }
    }

private:
    News Read() const
    {
        std::array<int, 8> f{};
        News news;
        if (kolvain_web_track_news(id_, f.data()) == 0)
            return news;
        news.fetch = static_cast<News::Fetch>(f[0]);
        news.status = f[1];
        news.offline = f[2] != 0;
        news.player = f[3] != 0;
        news.played = f[4] != 0;
        news.error = f[5];
        news.playingOn = f[6] != 0;
        news.playing = f[7] != 0;
        return news;
    }

    std::string Text(int which) const
    {
        std::array<char, 256> text{};
        kolvain_web_track_text(id_, which, text.data(), static_cast<int>(text.size()));
        return text.data();
    }

    // The server's answer in words: its status, and its text where it gave one.
    std::string Answer(int status) const
    {
        const std::string said = Text(0);
        return "the server answered " + std::to_string(status) + (said.empty() ? "" : " (" + said + ")");
    }

    // What has come of the file so far, as the page holds it.
    ReadAt Reader() const
    {
        return [track = id_](std::uint64_t offset, std::uint8_t* to, std::size_t size) -> std::size_t {
            const int got = kolvain_web_track_read(track, static_cast<double>(offset), to, static_cast<int>(size));
            return got > 0 ? static_cast<std::size_t>(got) : 0;
        };
    }

    // The file did not come, for a reason that passes: it is fetched again at the next try.
    void Wait(const std::string& why)
    {
        fetching_ = false;
        failed_ = true;
        if (why != waitingFor_)
            kolvain_web_track_waits(path_.c_str(), why.c_str());
        waitingFor_ = why;
    }

    // No track after all: the page lets go of it, and the loop tells why as the open would have.
    bool Refuse(const std::string& why)
    {
        refused_ = true;
        held_ = false;
        fetching_ = false;
        failed_ = false;
        kolvain_web_track_refuse(id_);
        kolvain_web_track_cannot_open(path_.c_str(), why.c_str());
        failure_ = "Cannot open \"" + path_ + "\": " + why;
        return true;
    }

    std::string path_;
    int id_ = 0;
    bool mp3_ = false;      // what has come of the file passed the MP3 check
    bool fetching_ = true;  // a fetch runs that has not failed yet
    bool failed_ = false;   // the last fetch failed, for a reason that passes: to be tried again
    bool held_ = false;     // its player holds its place for the output
    bool refused_ = false;  // no track: missing or no MP3
    std::string waitingFor_; // why the file has not come, told once a reason, till it comes
    std::optional<std::string> failure_;
};

} // namespace

std::unique_ptr<AudioTrack> OpenTrack(const std::string& path)
{
    return std::make_unique<PageTrack>(path);
}

bool TrackNews(int track)
{
    const auto open = Open().find(track);
    return open != Open().end() && open->second->Hear();
}

bool TracksWait() noexcept
{
    for (const auto& [id, track] : Open()) {
        if (track->Waits())
            return true;
    }
    return false;
}

void RetryTracks(bool afresh)
{
    // A retry may lead to no news of its own, but it never closes a track: the map stays as it is.
    for (const auto& [id, track] : Open())
        track->Retry(afresh);
}

} // namespace kolvain::platform
