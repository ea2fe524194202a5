// The process's X error handlers, and a trap that counts one extension's errors instead of reporting them.
// Private to the platform; harmless under another video driver.
#pragma once

namespace kolvain::platform {

// Installs the process's X error handlers; call it before SDL opens the display.
// A protocol error about one of our windows means that window is gone: it is
// noted for TakeLostWindow instead of ending the process (as are SDL's wake-ups
// to a window just destroyed); any other error is handled as before. A broken
// connection ends the process at once: with status 0 when the server still
// answers (a window killer cut us off: the game was closed from outside),
// else with one line on standard error and status 1 (the display is gone).
void InstallX11Handlers() noexcept;

// While it lives, X errors raised on this thread by the requests of one
// extension (its major opcode) are counted instead of reported: for a request
// the server may refuse, such as attaching shared memory over a connection that
// cannot share it. Errors come at the next round trip; make one before asking.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(int majorOpcode) noexcept;
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    int Caught() const noexcept;

private:
    int outerOpcode_;
    int outerCaught_;
};

} // namespace kolvain::platform
