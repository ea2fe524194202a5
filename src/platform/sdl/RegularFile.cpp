// Regular files opened without blocking, with the failure named as what it is, and the game's paths.
#include "platform/sdl/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>


namespace kolvain::platform {

std::string FileErrorText(int error)
{
    if (error == ENOENT)
        return "file not found";
    std::string text = std::error_code(error, std::generic_category()).message();
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

RegularFile::RegularFile(const std::string& path)
{
    // O_NONBLOCK: a FIFO with no writer must not hold the game up in open().
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A socket refuses to open at all; it is still not a file to play.
        struct stat st {};
        const bool special = error == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        failure_ = special ? "not a regular file" : FileErrorText(error);
        return;
    }
    // The descriptor's own status, not the path's: nothing can be swapped in between.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        failure_ = FileErrorText(errno);
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        failure_ = "not a regular file";
        ::close(fd);
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        failure_ = FileErrorText(errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::int64_t>(st.st_size);
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int RegularFile::Release() noexcept
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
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

} // namespace kolvain::platform
