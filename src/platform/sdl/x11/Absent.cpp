// What the SDL back end asks of X, where the system has no X libraries: nothing happens, as under
// another video driver, and SDL's surface or a renderer presents.
#include "platform/sdl/x11/Errors.h"
#include "platform/sdl/x11/Frames.h"
#include "platform/sdl/x11/Identity.h"
#include "platform/sdl/x11/LostWindows.h"
#include "platform/sdl/x11/Resources.h"
#include "platform/sdl/x11/Wait.h"
#include "platform/sdl/x11/WindowManager.h"

namespace kolvain::platform {

void InstallX11Handlers() noexcept {}

struct XFrames::State {};

std::unique_ptr<XFrames> XFrames::For(SDL_Window*, int, int, Layout)
{
    return nullptr;
}

XFrames::XFrames(std::unique_ptr<State> state) : state_(std::move(state)) {}
XFrames::~XFrames() = default;
std::uint32_t* XFrames::Pixels() noexcept
{
    return nullptr;
}
void XFrames::Put(const PixelBuffer&, TRect, int, int) {}
void XFrames::Black(TRect) {}
void XFrames::Flush() {}

void NameX11Window(SDL_Window*, const char*) noexcept {}

void WatchWindow(SDL_Window*) noexcept {}
void UnwatchWindow(SDL_Window*) noexcept {}
void NoteSystemEvent(const SDL_Event&) noexcept {}
std::uint32_t TakeLostWindow() noexcept
{
    return 0;
}

void StartReadingXResourcesDpi() noexcept {}
void AwaitXResourcesDpi() noexcept {}
int XResourcesDpi() noexcept
{
    return 0;
}

InputWait WaitForX11Input(SDL_Window*, int, int) noexcept
{
    return InputWait::Unknown;
}

void DescribeToWindowManager(SDL_Window*, SDL_Window*) noexcept {}
void ForgetWindowManagerWindow(SDL_Window*) noexcept {}
void FollowFocusEvent(const SDL_Event&) noexcept {}
std::optional<X11FrameExtents> FrameExtentsOf(SDL_Window*) noexcept
{
    return std::nullopt;
}
bool TellsOfRoom(const SDL_Event&) noexcept
{
    return false;
}

} // namespace kolvain::platform
