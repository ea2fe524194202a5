// The row sound on Windows: PlaySoundW, asynchronous, from the file. Dropped while the device is
// away (it would sound late or not at all); the next one after the return plays.
#include "AudioDevice.h"

#include <mmsystem.h>

#include "platform/Audio.h"

namespace kolvain::platform {

void PlaySoundFile(const std::string& path)
{
    if (win32::DeviceAway())
        return;
    // A missing file plays the system's default sound, and a new call cuts off the one still
    // sounding.
    const std::wstring file = win32::Wide(path);
    PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

void PreloadSoundFile(const std::string&)
{
    // The system reads the file at each play.
}

namespace win32 {

void StopSounds() noexcept
{
    PlaySoundW(nullptr, nullptr, 0);
}

} // namespace win32
} // namespace kolvain::platform
