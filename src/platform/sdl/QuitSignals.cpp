// SIGINT and SIGTERM as a flag and a readable pipe.
#include "platform/sdl/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace kolvain::platform {

namespace {

std::atomic<bool> signalled{false};
int pipeEnds[2] = {-1, -1};

// Any thread may run this, at any moment: only a store and a write.
void OnSignal(int)
{
    const int saved = errno;
    signalled.store(true);
    if (pipeEnds[1] >= 0) {
        const char byte = 0;
        if (write(pipeEnds[1], &byte, 1) < 0) {
            // full: the waiter has bytes enough to wake on
        }
    }
    errno = saved;
}

} // namespace

void CatchQuitSignals() noexcept
{
    static bool caught = false;
    if (caught) {
        return;
    }
    caught = true;
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1; // the flag alone: seen at the loop's next turn
    }
    for (const int number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction ours {};
        ours.sa_handler = OnSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        sigaction(number, &ours, nullptr);
    }
}

int QuitSignalFd() noexcept
{
    return pipeEnds[0];
}

bool TakeQuitSignal() noexcept
{
    if (!signalled.exchange(false)) {
        return false;
    }
    char bytes[64];
    while (pipeEnds[0] >= 0 && read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    return true;
}

} // namespace kolvain::platform
