// The desktop's scale from the X resources (Xft.dpi), read on a connection and a thread of its own.
#include "platform/sdl/x11/Resources.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <future>
#include <optional>

#include "platform/sdl/VideoDriver.h"

namespace kolvain::platform {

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
std::optional<int> kept; // the answer, once read

} // namespace

void StartReadingXResourcesDpi() noexcept
{
    kept.reset(); // a display opened anew may be another's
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
    if (!kept && xftDpi.valid()) {
        kept = xftDpi.get();
    }
    if (CurrentVideoDriver() != VideoDriver::X11) {
        return 0;
    }
    if (!kept) {
        kept = ReadXftDpi(); // no thread could read it ahead
    }
    return *kept;
}

} // namespace kolvain::platform
