// Opening a file the game reads (sound, fonts): regular files only, never blocking, and the
// true reason when it fails; the game's "res\s1.wav" paths in this system's spelling.
#pragma once

#include <cstdint>
#include <string>

namespace kolvain::platform {

// A read-only descriptor of a regular file, closed with the object.
class RegularFile {
public:
    // Opens without blocking on a FIFO or a device and refuses anything that
    // is not a regular file; the descriptor blocks as usual afterwards. On
    // failure !IsOpen() and Failure() says why, in words for a message box.
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const noexcept { return fd_ >= 0; }
    const std::string& Failure() const noexcept { return failure_; }
    int Descriptor() const noexcept { return fd_; }
    std::int64_t Size() const noexcept { return size_; }
    // Hands the descriptor over: the caller closes it.
    int Release() noexcept;

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::string failure_;
};

// An errno value as a message box says it: "file not found" for a missing
// file only, otherwise the system's text in lower case.
std::string FileErrorText(int error);

// The game's "res\s1.wav" style path in this system's spelling: every path the
// sound contract is given passes through here, music and effects alike.
std::string NativePath(const std::string& gamePath);

} // namespace kolvain::platform
