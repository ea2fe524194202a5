// The display on the web: the page's windows opened and closed, its scale, and the clock.
#include <emscripten.h>

#include "platform/Display.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

bool opened = false;
IdleHandler idleHandler; // kept for the contract's sake: the page runs no loop of its own that holds ours

} // namespace

Millis Now() noexcept
{
    return static_cast<Millis>(emscripten_get_now());
}

void OpenDisplay()
{
    if (opened)
        return;
    kolvain_web_open(DomKeyNames());
    opened = true;
}

void CloseDisplay() noexcept
{
    if (!opened)
        return;
    kolvain_web_close();
    opened = false;
}

void SetIdleHandler(IdleHandler handler)
{
    idleHandler = std::move(handler);
}

int DesktopPixelsPerInch() noexcept
{
    // 96 times the page's device pixel ratio: the toolkit takes it to its quarter steps.
    return kolvain_web_pixels_per_inch();
}

bool PointerIsFinger() noexcept
{
    return false; // the page fits the window itself (page/fit.js), telling the scale it chose
}

Room NativeWindow::MainRoom(const NativeWindow*, int) noexcept
{
    return {}; // no bound: the page's fitting chooses the scale
}

std::string PagePath(const std::string& gamePath)
{
    std::string path = gamePath;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

} // namespace kolvain::platform
