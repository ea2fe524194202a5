// The media control interface's command strings and error texts, and what can be told of an MP3
// file without a sound device, for the music track.
#include "AudioDevice.h"

#include "platform/SoundRules.h"

#include <cstring>
#include <cwchar>

namespace kolvain::platform::win32 {

// Sends a command string; the media interface's error code, 0 when it went well.
MCIERROR Send(const std::wstring& command, std::wstring* reply)
{
    wchar_t answer[128] = {};
    const MCIERROR error = mciSendStringW(command.c_str(), answer, 128, nullptr);
    if (reply != nullptr)
        *reply = answer;
    return error;
}

// A command whose reply is a number: nothing when it failed.
std::optional<unsigned long> Number(const std::wstring& command)
{
    std::wstring reply;
    if (Send(command, &reply) != 0 || reply.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(reply.c_str(), &end, 10);
    if (*end != L'\0')
        return std::nullopt;
    return value;
}

// The system's text for a media error code, as it stands.
std::string ErrorText(MCIERROR error)
{
    wchar_t text[MAXERRORLENGTH] = {};
    if (!mciGetErrorStringW(error, text, MAXERRORLENGTH))
        return "Media error " + std::to_string(error);
    return Utf8(text);
}

// What can be told of a file without a device: 0 when it is there, a file that can be read and
// is an MP3 by the rule every back end keeps (SoundRules.h), else the media interface's
// code for why not.
MCIERROR CheckFile(const std::wstring& file)
{
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                             error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
        return missing ? MCIERR_FILE_NOT_FOUND : MCIERR_FILE_READ; // a folder is refused as denied
    }
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    bool failed = !disk;
    // The rule every back end keeps: an ID3 tag skipped, then a frame's sync with a layer.
    const bool mp3 = disk && IsMp3([&](std::uint64_t offset, std::uint8_t* to, std::size_t size) -> std::size_t {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        if (!SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) ||
            !ReadFile(handle, to, static_cast<DWORD>(size), &got, nullptr)) {
            failed = true;
            return 0;
        }
        return got;
    });
    CloseHandle(handle);
    if (failed)
        return MCIERR_FILE_READ;
    return mp3 ? 0 : MCIERR_INVALID_FILE;
}

} // namespace kolvain::platform::win32
