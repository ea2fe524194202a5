// The media player over the mixer's one music stream.
#include "toolkit/MediaPlayer.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "toolkit/AudioDevice.h"
#include "toolkit/Exception.h"
#include "toolkit/MixerLibrary.h"

namespace kolvain {

namespace {

struct Track {
    Mix_Music* music = nullptr;
    double stoppedAt = 0.0; // seconds into the track where Stop left it
};

constexpr const char* NothingOpen = "No MCI device open";

// The mixer has a single music stream; this is the player whose track is in
// it, playing or paused. Everyone else is stopped by definition.
Track* streamOwner = nullptr;

// Every player with an open track, so the device can close them before it goes.
std::vector<Track*>& OpenPlayers()
{
    static std::vector<Track*> players;
    return players;
}

void Release(Track& p) noexcept
{
    if (p.music == nullptr)
        return;
    if (streamOwner == &p) {
        LoadedMixer().HaltMusic();
        streamOwner = nullptr;
    }
    LoadedMixer().FreeMusic(p.music);
    p.music = nullptr;
    p.stoppedAt = 0.0;
    std::erase(OpenPlayers(), &p);
}

void ReleaseAll() noexcept
{
    while (!OpenPlayers().empty())
        Release(*OpenPlayers().back());
}

[[noreturn]] void CannotOpen(const std::string& path, const std::string& reason)
{
    throw Exception("Cannot open \"" + path + "\": " + reason);
}

// Tells the cases apart that the mixer reports alike, so the box says what to fix.
void CheckReadable(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        CannotOpen(path, "file not found");
    if (std::filesystem::is_directory(status) || !std::ifstream(path, std::ios::binary))
        CannotOpen(path, "file cannot be read");
}

bool InStream(const Track& p) noexcept
{
    return streamOwner == &p && LoadedMixer().PlayingMusic() != 0;
}

} // namespace

struct TMediaPlayer::Impl : Track {};

TMediaPlayer::TMediaPlayer() : impl_(std::make_unique<Impl>()) {}

TMediaPlayer::~TMediaPlayer()
{
    Close();
}

void TMediaPlayer::Open()
{
    Close();
    const std::string path = NativePath(FileName);
    if (const std::string& noDevice = OpenAudio(); !noDevice.empty())
        CannotOpen(path, noDevice);
    CheckReadable(path);
    // Streams from the file: opening costs a header read, not a decode.
    Mix_Music* music = LoadedMixer().LoadMUS(path.c_str());
    if (music == nullptr)
        CannotOpen(path, std::string("not a playable audio file (") + SDL_GetError() + ")");
    AtAudioClose(ReleaseAll);
    impl_->music = music;
    OpenPlayers().push_back(impl_.get());
}

void TMediaPlayer::Play()
{
    if (impl_->music == nullptr)
        throw Exception(NothingOpen);
    if (InStream(*impl_)) {
        LoadedMixer().ResumeMusic(); // back from Stop, or still playing: either way it plays on
        impl_->stoppedAt = 0.0;
        return;
    }
    // A finished track starts over; one stopped and then pushed out of the
    // stream by another player resumes where it was.
    if (LoadedMixer().PlayMusic(impl_->music, 1) != 0)
        throw Exception("Cannot play \"" + NativePath(FileName) + "\": " + SDL_GetError());
    streamOwner = impl_.get();
    if (impl_->stoppedAt > 0.0)
        LoadedMixer().SetMusicPosition(impl_->stoppedAt);
    impl_->stoppedAt = 0.0;
}

void TMediaPlayer::Stop()
{
    if (impl_->music == nullptr)
        throw Exception(NothingOpen);
    if (!InStream(*impl_))
        return;
    const double at = LoadedMixer().GetMusicPosition(impl_->music);
    impl_->stoppedAt = at > 0.0 ? at : 0.0;
    LoadedMixer().PauseMusic();
}

void TMediaPlayer::Close() noexcept
{
    Release(*impl_);
}

bool TMediaPlayer::IsOpen() const noexcept
{
    return impl_->music != nullptr;
}

TMPModes TMediaPlayer::Mode() const noexcept
{
    if (impl_->music == nullptr)
        return TMPModes::mpNotReady;
    // An open track is stopped until played, after Stop, and once it has ended.
    return InStream(*impl_) && LoadedMixer().PausedMusic() == 0 ? TMPModes::mpPlaying : TMPModes::mpStopped;
}

std::string NativePath(const std::string& gamePath)
{
    std::string path = gamePath;
    for (char& c : path) {
        if (c == '\\')
            c = static_cast<char>(std::filesystem::path::preferred_separator);
    }
    return path;
}

} // namespace kolvain
