// The media control interface's command strings and error texts, and what can be told of an MP3
// file without a sound device, for the music track.
#include "AudioDevice.h"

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
// begins as an MP3 does (an ID3 tag or an MPEG audio frame's sync), else the media interface's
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
    unsigned char head[3] = {};
    DWORD got = 0;
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    const bool read = disk && ReadFile(handle, head, sizeof head, &got, nullptr);
    CloseHandle(handle);
    if (!read)
        return MCIERR_FILE_READ;
    const bool tag = got == 3 && std::memcmp(head, "ID3", 3) == 0;
    // Eleven set bits, then a layer other than the reserved 00.
    const bool frame = got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x06) != 0;
    return tag || frame ? 0 : MCIERR_INVALID_FILE;
}

} // namespace kolvain::platform::win32
