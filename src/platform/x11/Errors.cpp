// The X error handlers, windows destroyed from outside, waiting on the connection, and Xft.dpi
// from the X resources.
#include "platform/x11/Errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xresource.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <vector>

namespace kolvain::platform {

namespace {

XErrorHandler previous = nullptr;

struct Watched {
    enum class State {
        Alive,
        Lost,     // destroyed from outside, not reported yet
        Reported, // destroyed from outside, reported
        Retired,  // destroyed by us
    };
    XID Window;
    std::uint32_t Id;
    State Now;
};

// Every X window the game made, oldest first. The error handler may run on
// SDL's wake-up connection, from another thread, hence the lock.
std::mutex watchLock;
std::vector<Watched> watched;
// Windows we destroyed are remembered a while: errors about them arrive late,
// at the next round trip, and must stay quiet.
constexpr std::size_t RetiredKept = 32;

Watched* Find(XID window)
{
    const auto found =
        std::find_if(watched.begin(), watched.end(), [window](const Watched& w) { return w.Window == window; });
    return found != watched.end() ? &*found : nullptr;
}

// The window was destroyed, though not by us: reported once as lost.
// False when it is none of ours.
bool NoteGone(XID window)
{
    const std::lock_guard<std::mutex> lock(watchLock);
    Watched* w = Find(window);
    if (w == nullptr) {
        return false;
    }
    if (w->Now == Watched::State::Alive) {
        w->Now = Watched::State::Lost;
    }
    return true;
}

bool IsGone(XID window)
{
    const std::lock_guard<std::mutex> lock(watchLock);
    const Watched* w = Find(window);
    return w != nullptr && w->Now != Watched::State::Alive;
}

bool IsRetired(const Watched& w)
{
    return w.Now == Watched::State::Retired;
}

// The trap set on this thread: the extension whose errors are counted (-1: none).
thread_local int trappedOpcode = -1;
thread_local int trapped = 0;

int HandleError(Display* display, XErrorEvent* error)
{
    if (error->request_code == trappedOpcode) {
        ++trapped;
        return 0;
    }
    // SDL wakes its waiting event loop by sending a message to a window over a
    // second connection; when that window is destroyed in the same instant the
    // server may run the destroy first and answer BadWindow, which Xlib's default
    // handler turns into exit(1) just as the game ends normally. The error often
    // surfaces only when SDL closes that connection, after SDL has put back the
    // handler it found at start-up: so this one must be in place before SDL starts.
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) {
        return 0;
    }
    // A window id of ours that the server no longer knows: someone destroyed
    // the window. Drawing on it and destroying it again fail the same way.
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && NoteGone(error->resourceid)) {
        return 0;
    }
    if (error->error_code == BadMatch && IsGone(error->resourceid)) {
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

void Say(const char* line)
{
    if (write(STDERR_FILENO, line, std::strlen(line)) < 0) {
        // nothing more can be done about standard error
    }
}

// Xlib calls this when the connection breaks and ends the process when it
// returns, so it never returns. A server that still takes connections has cut
// us off on purpose (xkill and the like kill a window's client): the game was
// closed from outside and ends quietly. Otherwise the display itself is gone.
// Nothing is cleaned up on the way out: the display is unusable, and another
// thread may be playing music.
int HandleIOError(Display* display)
{
    if (Display* again = XOpenDisplay(DisplayString(display))) {
        XCloseDisplay(again);
        _exit(0);
    }
    Say("kolvain: lost the connection to the display\n");
    _exit(1);
}

} // namespace

void InstallX11Handlers() noexcept
{
    // Before any other use of Xlib: the X resources are read on a thread of their own.
    XInitThreads();
    if (previous == nullptr) {
        previous = XSetErrorHandler(HandleError);
        XSetIOErrorHandler(HandleIOError);
    }
}

X11ErrorTrap::X11ErrorTrap(int majorOpcode) noexcept : outerOpcode_(trappedOpcode), outerCaught_(trapped)
{
    trappedOpcode = majorOpcode;
    trapped = 0;
}

X11ErrorTrap::~X11ErrorTrap()
{
    trappedOpcode = outerOpcode_;
    trapped = outerCaught_;
}

int X11ErrorTrap::Caught() const noexcept
{
    return trapped;
}

void WatchWindow(SDL_Window* window) noexcept
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // The destruction shows as a DestroyNotify, which SDL passes on only this way.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    const std::lock_guard<std::mutex> lock(watchLock);
    if (static_cast<std::size_t>(std::count_if(watched.begin(), watched.end(), IsRetired)) >= RetiredKept) {
        watched.erase(std::find_if(watched.begin(), watched.end(), IsRetired));
    }
    watched.push_back({info.info.x11.window, SDL_GetWindowID(window), Watched::State::Alive});
}

void UnwatchWindow(SDL_Window* window) noexcept
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    bool destroyed = false;
    {
        const std::lock_guard<std::mutex> lock(watchLock);
        if (Watched* w = Find(info.info.x11.window)) {
            destroyed = w->Now == Watched::State::Lost || w->Now == Watched::State::Reported;
            w->Now = Watched::State::Retired;
        }
    }
    if (destroyed) {
        // SDL may still take the window for shown. It then unmaps it before it
        // destroys it and waits for the server's UnmapNotify, which never comes
        // for a window that no longer exists: that one is put in the queue now.
        XEvent unmap{};
        unmap.xunmap.type = UnmapNotify;
        unmap.xunmap.display = info.info.x11.display;
        unmap.xunmap.event = info.info.x11.window;
        unmap.xunmap.window = info.info.x11.window;
        XPutBackEvent(info.info.x11.display, &unmap);
    }
}

void NoteSystemEvent(const SDL_Event& event) noexcept
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify) {
        NoteGone(x.xdestroywindow.window);
    }
}

std::uint32_t TakeLostWindow() noexcept
{
    const std::lock_guard<std::mutex> lock(watchLock);
    for (Watched& w : watched) {
        if (w.Now == Watched::State::Lost) {
            w.Now = Watched::State::Reported;
            return w.Id;
        }
    }
    return 0;
}

InputWait WaitForX11Input(SDL_Window* window, int timeoutMs, int alsoFd) noexcept
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return InputWait::Unknown;
    }
    Display* display = info.info.x11.display;
    // Sends what is buffered, and takes in what already came, which no poll would see.
    if (XPending(display) > 0) {
        return InputWait::Arrived;
    }
    pollfd ends[2] = {{ConnectionNumber(display), POLLIN, 0}, {alsoFd, POLLIN, 0}};
    // An error or an interrupted wait is for the caller to look at too.
    return poll(ends, alsoFd >= 0 ? 2 : 1, timeoutMs) == 0 ? InputWait::TimedOut : InputWait::Arrived;
}

namespace {

// Xft.dpi over a short connection of our own: SDL's is only reachable through a
// window, and the scale is wanted before the first one. Xlib fetches the
// resources as it connects, about a millisecond of waiting on the server.
int ReadXftDpi() noexcept
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    int dpi = 0;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
                const double parsed = std::strtod(value.addr, nullptr);
                if (parsed > 0.0 && parsed < 10000.0) {
                    dpi = static_cast<int>(std::lround(parsed));
                }
            }
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return dpi;
}

std::future<int> xftDpi;

} // namespace

void StartReadingXResourcesDpi() noexcept
{
    try {
        xftDpi = std::async(std::launch::async, ReadXftDpi);
    } catch (const std::exception&) {
        xftDpi = {}; // no thread: read when asked
    }
}

void AwaitXResourcesDpi() noexcept
{
    if (xftDpi.valid()) {
        xftDpi.wait();
    }
}

int XResourcesDpi() noexcept
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
    if (xftDpi.valid()) {
        const int dpi = xftDpi.get();
        return x11 ? dpi : 0;
    }
    return x11 ? ReadXftDpi() : 0;
}

} // namespace kolvain::platform
