// Sound on Windows, as the system's own media player does it: music through the media control
// interface (MP3 on the `mpegvideo` device), the row sound through PlaySoundW.
#include "Win32.h"

#include <mmsystem.h>
#include "base/Exception.h"
#include "platform/Audio.h"

namespace kolvain::platform {
namespace {

unsigned nextAlias = 1;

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

std::wstring Mode(const std::wstring& alias)
{
    std::wstring mode;
    return Send(L"status " + alias + L" mode", &mode) == 0 ? mode : std::wstring();
}

} // namespace

// The SDL back end reads ahead of its decoder; the media interface reads for itself.
struct AudioTrack::ReadAhead {};

AudioTrack::AudioTrack(const std::string& path)
{
    // The device's alias is kept where the file's name would be; the handle only marks the
    // track open, as the contract's IsOpen reads it.
    const std::wstring alias = L"kolvain" + std::to_wstring(nextAlias++);
    const MCIERROR error = Send(L"open \"" + win32::Wide(path) + L"\" type mpegvideo alias " + alias);
    if (error != 0)
        throw Exception(ErrorText(error));
    path_ = win32::Utf8(alias.c_str());
    decoder_ = reinterpret_cast<mpg123_handle_struct*>(this);
}

AudioTrack::~AudioTrack()
{
    Release();
}

void AudioTrack::Release() noexcept
{
    if (decoder_ == nullptr)
        return;
    Send(L"close " + win32::Wide(path_));
    decoder_ = nullptr;
}

void AudioTrack::Play()
{
    if (decoder_ == nullptr)
        return;
    const std::wstring alias = win32::Wide(path_);
    // A track played to its end starts over.
    std::wstring position, length;
    if (Send(L"status " + alias + L" position", &position) == 0 && Send(L"status " + alias + L" length", &length) == 0 &&
        !length.empty() && position == length)
        Send(L"seek " + alias + L" to start");
    if (const MCIERROR error = Send(L"play " + alias); error != 0)
        throw Exception(ErrorText(error));
}

void AudioTrack::Stop() noexcept
{
    if (decoder_ != nullptr)
        Send(L"stop " + win32::Wide(path_));
}

bool AudioTrack::Playing() const noexcept
{
    return decoder_ != nullptr && Mode(win32::Wide(path_)) == L"playing";
}

int AudioTrack::Decode(std::int16_t*, int) noexcept
{
    return 0; // the media interface decodes and plays on its own
}

void PlaySoundFile(const char* path)
{
    // Asynchronous, from the file; a missing file plays the system's default sound, and a
    // new call cuts off the one still sounding.
    const std::wstring file = win32::Wide(path);
    PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

void PreloadSoundFile(const char*)
{
    // The system reads the file at each play.
}

TSoundFileState SoundFileState(const char*)
{
    return TSoundFileState::NotTried; // nothing is loaded ahead here
}

bool SoundFilePlaying() noexcept
{
    return false; // the system's sound player does not tell
}

void CloseAudio() noexcept
{
    PlaySoundW(nullptr, nullptr, 0);
    Send(L"close all");
}

std::string NativePath(const std::string& gamePath)
{
    return gamePath; // the game spells its paths as Windows does
}

} // namespace kolvain::platform
