// The media player component: the game's file names and modes over the platform's music track.
#include "toolkit/MediaPlayer.h"

#include "platform/Audio.h"
#include "base/Exception.h"

namespace kolvain {
namespace {

constexpr const char* NothingOpen = "No MCI device open";

} // namespace

TMediaPlayer::TMediaPlayer() = default;

TMediaPlayer::~TMediaPlayer()
{
    Close();
}

void TMediaPlayer::Open()
{
    Close();
    track_ = std::make_unique<platform::AudioTrack>(NativePath(FileName));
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
    return track_ != nullptr && track_->IsOpen();
}

TMPModes TMediaPlayer::Mode() const noexcept
{
    if (!IsOpen())
        return TMPModes::mpNotReady;
    return track_->Playing() ? TMPModes::mpPlaying : TMPModes::mpStopped;
}

} // namespace kolvain
