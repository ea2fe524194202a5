// Sound on Windows, as the system's own media player does it: music through the media control
// interface (MP3 on the `mpegvideo` device), the row sound through PlaySoundW. The game spells its
// paths as Windows does, so they go to the system as they stand.
#include "Win32.h"

#include <mmsystem.h>

#include <algorithm>
#include <vector>

#include "base/Exception.h"
#include "platform/Audio.h"

namespace kolvain::platform {
namespace {

// Sends a command string; the media interface's error code, 0 when it went well.
MCIERROR Send(const std::wstring& command, std::wstring* reply = nullptr)
{
    wchar_t answer[128] = {};
    const MCIERROR error = mciSendStringW(command.c_str(), answer, 128, nullptr);
    if (reply != nullptr)
        *reply = answer;
    return error;
}

// The system's text for a media error code, as it stands.
std::string ErrorText(MCIERROR error)
{
    wchar_t text[MAXERRORLENGTH] = {};
    if (!mciGetErrorStringW(error, text, MAXERRORLENGTH))
        return "Media error " + std::to_string(error);
    return win32::Utf8(text);
}

class MciTrack;

// The open tracks, so that CloseAudio lets go of them all, and the one that has the music stream.
std::vector<MciTrack*> openTracks;
MciTrack* musicStream = nullptr;
unsigned nextAlias = 1;

// One file open on a device of the media interface, known to it by an alias of its own.
class MciTrack final : public AudioTrack {
public:
    explicit MciTrack(const std::string& path) : alias_(L"kolvain" + std::to_wstring(nextAlias++))
    {
        if (const MCIERROR error = Send(L"open \"" + win32::Wide(path) + L"\" type mpegvideo alias " + alias_);
            error != 0)
            throw Exception(ErrorText(error));
        open_ = true;
        openTracks.push_back(this);
    }

    ~MciTrack() override
    {
        Release();
        std::erase(openTracks, this);
    }

    void Play() override
    {
        if (!open_)
            return;
        if (musicStream != nullptr && musicStream != this)
            musicStream->Stop(); // one music stream: the track that had it stays where it was
        musicStream = this;
        // A track played to its end starts over.
        std::wstring position, length;
        if (Send(L"status " + alias_ + L" position", &position) == 0 &&
            Send(L"status " + alias_ + L" length", &length) == 0 && !length.empty() && position == length)
            Send(L"seek " + alias_ + L" to start");
        if (const MCIERROR error = Send(L"play " + alias_); error != 0)
            throw Exception(ErrorText(error));
    }

    void Stop() noexcept override
    {
        if (open_)
            Send(L"stop " + alias_);
    }

    TrackMode Mode() const noexcept override
    {
        if (!open_)
            return TrackMode::NotOpen;
        std::wstring mode;
        return Send(L"status " + alias_ + L" mode", &mode) == 0 && mode == L"playing" ? TrackMode::Playing
                                                                                     : TrackMode::Stopped;
    }

    // Closes the system's device; the track stays, NotOpen.
    void Release() noexcept
    {
        if (!open_)
            return;
        Send(L"close " + alias_);
        open_ = false;
        if (musicStream == this)
            musicStream = nullptr;
    }

private:
    std::wstring alias_;
    bool open_ = false;
};

} // namespace

std::unique_ptr<AudioTrack> OpenTrack(const std::string& path)
{
    return std::make_unique<MciTrack>(path);
}

void PlaySoundFile(const std::string& path)
{
    // Asynchronous, from the file; a missing file plays the system's default sound, and a
    // new call cuts off the one still sounding.
    const std::wstring file = win32::Wide(path);
    PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

void PreloadSoundFile(const std::string&)
{
    // The system reads the file at each play.
}

void CloseAudio() noexcept
{
    PlaySoundW(nullptr, nullptr, 0);
    for (MciTrack* track : openTracks)
        track->Release();
}

} // namespace kolvain::platform
