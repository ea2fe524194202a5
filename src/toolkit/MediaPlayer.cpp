// The media player component: the game's file names and modes over the platform's music track.
#include "toolkit/MediaPlayer.h"

#include <algorithm>
#include <optional>

#include "platform/Audio.h"
#include "base/Exception.h"

namespace kolvain {
namespace {

// Wraps at most one platform track, held in track_. Play and Stop need a successful Open first,
// and the mode is asked of the track on each call rather than stored here.
constexpr const char* NothingOpen = "No MCI device open";

// Every player alive, for the loop to ask when a track has failed late. All on the loop's thread.
std::vector<TMediaPlayer*>& Living()
{
    static std::vector<TMediaPlayer*> players;
    return players;
}

} // namespace

TMediaPlayer::TMediaPlayer()
{
    Living().push_back(this);
}

TMediaPlayer::~TMediaPlayer()
{
    Close();
    std::erase(Living(), this);
}

std::vector<TMediaPlayer*> TMediaPlayer::Players()
{
    return Living();
}

bool TMediaPlayer::Alive(const TMediaPlayer* player) noexcept
{
    return std::find(Living().begin(), Living().end(), player) != Living().end();
}

void TMediaPlayer::RaiseLateFailure()
{
    if (track_ == nullptr)
        return;
    std::optional<std::string> why = track_->TakeFailure();
    if (!why)
        return;
    Close();
    throw Exception(*why);
}

void TMediaPlayer::Open()
{
    // The old track goes first, so if OpenTrack throws, the player is left with nothing open.
    Close();
    track_ = platform::OpenTrack(FileName);
}

void TMediaPlayer::Play()
{
    if (!IsOpen())
        throw Exception(NothingOpen);
    track_->Play();
}

void TMediaPlayer::Stop()
{
    if (!IsOpen())
        throw Exception(NothingOpen);
    track_->Stop();
}

void TMediaPlayer::Close() noexcept
{
    track_.reset();
}

bool TMediaPlayer::IsOpen() const noexcept
{
    return Mode() != TMPModes::mpNotReady;
}

TMPModes TMediaPlayer::Mode() const noexcept
{
    if (track_ == nullptr)
        return TMPModes::mpNotReady;
    switch (track_->Mode()) {
    case platform::TrackMode::Playing:
        return TMPModes::mpPlaying;
    case platform::TrackMode::Stopped:
        return TMPModes::mpStopped;
    // Treated like no track at all, so Play and Stop throw although track_ is not null.
    case platform::TrackMode::NotOpen:
        break;
    }
    return TMPModes::mpNotReady;
}

} // namespace kolvain
