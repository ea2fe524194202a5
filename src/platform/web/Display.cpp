// The display on the web: the page opened and closed with the facts both sides need, its scale,
// and the clock.
#include <array>

#include "platform/Display.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

bool opened = false;
IdleHandler idleHandler; // kept for the contract's sake: the page runs no loop of its own that holds ours

// The text as a JSON string, quoted.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string PageFacts()
{
    std::string events;
    for (const PageEventName& e : PageEventNames)
        events += (events.empty() ? "" : ",") + Quoted(e.name) + ":" + std::to_string(static_cast<int>(e.event));
    std::string keys;
    for (const std::string& k : DomKeyNames())
        keys += (keys.empty() ? "" : ",") + Quoted(k);
    return "{\"events\":{" + events + "},\"keys\":[" + keys + "],\"pixelsPerInch\":" +
           std::to_string(PixelsPerInchAtOne) + "}";
}

Millis Now() noexcept
{
    return static_cast<Millis>(kolvain_web_now());
}

void OpenDisplay()
{
    if (opened)
        return;
    kolvain_web_open(PageFacts().c_str());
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
    // 96 times the page's device pixel ratio: the toolkit takes it to its quarter steps, and fits
    // the main window to its room from there.
    return kolvain_web_pixels_per_inch();
}

bool PointerIsFinger() noexcept
{
    return kolvain_web_finger() != 0;
}

Room NativeWindow::MainRoom(const NativeWindow*, int) noexcept
{
    // The page measures its stage as it is now, at its own device pixel ratio: the scale the
    // program asks at is the page's (DesktopPixelsPerInch), and the page has one main window.
    std::array<int, 3> room{};
    kolvain_web_room(room.data());
    return {room[0], room[1], room[2] != 0};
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
