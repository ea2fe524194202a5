// The hints and protocols the game's X windows give the window manager, and the focus it offers.
#include "platform/sdl/x11/WindowManager.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sdl/x11/Errors.h"
#include "platform/sdl/x11/Handles.h"

namespace kolvain::platform {

namespace {

// The Motif hints' fields and bits, which every current manager still reads for the title bar.
enum : unsigned long {
    MwmHintsFunctions = 1UL << 0,
    MwmHintsDecorations = 1UL << 1,
    MwmFuncMove = 1UL << 2,
    MwmFuncMinimize = 1UL << 3,
    MwmFuncClose = 1UL << 5,
    MwmDecorBorder = 1UL << 1,
    MwmDecorTitle = 1UL << 3,
    MwmDecorMinimize = 1UL << 5,
};

struct Known {
    ::Display* Display;
    ::Window Window;
    ::Window Owner; // None for a main window
};

// Our described windows, oldest first. Only the event loop's thread touches them, but a lock
// costs nothing at this rate and keeps that an assumption no one has to check.
std::mutex knownLock;
std::vector<Known> known;
// The windows whose frame the manager was asked for before it managed them.
std::vector<::Window> askedExtents;

Atom Intern(::Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

// The window that should hold the focus when `window` is offered it or clicked: the newest box
// over it while one is up, else the window itself; None when the window is none of ours.
::Window FocusTarget(::Window window, ::Display*& display)
{
    const std::lock_guard<std::mutex> lock(knownLock);
    const auto self = std::find_if(known.begin(), known.end(), [window](const Known& k) { return k.Window == window; });
    if (self == known.end()) {
        return None;
    }
    display = self->Display;
    const auto box = std::find_if(known.rbegin(), known.rend(), [window](const Known& k) { return k.Owner == window; });
    return box != known.rend() ? box->Window : window;
}

// Gives `window` the focus as of `time`, unless it holds it already. A window may be unmapped
// or destroyed by the time the server sees the request, which it then refuses: that refusal
// is caught here, as nothing is lost by it.
void Focus(::Display* display, ::Window window, Time time)
{
    ::Window focused = None;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    if (focused == window) {
        return;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
        return;
    }
    const X11ErrorTrap trap(X_SetInputFocus);
    XSetInputFocus(display, window, RevertToParent, time);
    XSync(display, False);
}

// Replaces the window's Motif hints: which functions the manager offers and which title bar
// buttons it draws.
void SetMotifHints(::Display* display, ::Window window, unsigned long functions, unsigned long decorations)
{
    const Atom hints = Intern(display, "_MOTIF_WM_HINTS");
    const std::array<long, 5> value{static_cast<long>(MwmHintsFunctions | MwmHintsDecorations),
                                    static_cast<long>(functions), static_cast<long>(decorations), 0, 0};
    XChangeProperty(display, window, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

// Whether the window's _NET_WM_STATE holds the state.
bool HasState(::Display* display, ::Window window, Atom state)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool present = false;
    if (XGetWindowProperty(display, window, Intern(display, "_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            present = std::find(atoms, atoms + count, state) != atoms + count;
        }
        XFree(data);
    }
    return present;
}

// Adds a state to an unmapped window's _NET_WM_STATE, keeping those SDL set (above, for one).
void AddState(::Display* display, ::Window window, const char* name)
{
    const Atom state = Intern(display, name);
    if (!HasState(display, window, state)) {
        XChangeProperty(display, window, Intern(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
                        reinterpret_cast<const unsigned char*>(&state), 1);
    }
}

// The 32-bit items of a window's property, as many as it holds up to `most`; empty when it has none.
std::vector<long> Cardinals(::Display* display, ::Window window, Atom property, long most)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, property, 0, most, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            const auto* values = reinterpret_cast<const long*>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

} // namespace

void DescribeToWindowManager(SDL_Window* window, SDL_Window* owner) noexcept
{
    const std::optional<X11Handles> x11 = X11HandlesOf(window);
    if (!x11) {
        return;
    }
    ::Display* display = x11->Connection;
    const ::Window xwindow = x11->Window;
    ::Window xowner = None;
    if (const std::optional<X11Handles> ownerX11 = X11HandlesOf(owner)) {
        xowner = ownerX11->Window;
    }
    if (xowner == None) {
        // Fixed size (the size hints say so): nothing to maximise.
        SetMotifHints(display, xwindow, MwmFuncMove | MwmFuncMinimize | MwmFuncClose,
                      MwmDecorBorder | MwmDecorTitle | MwmDecorMinimize);
    } else {
        // Answered or closed, never put aside on its own: the manager minimises it with its owner.
        SetMotifHints(display, xwindow, MwmFuncMove | MwmFuncClose, MwmDecorBorder | MwmDecorTitle);
        const Atom dialog = Intern(display, "_NET_WM_WINDOW_TYPE_DIALOG");
        XChangeProperty(display, xwindow, Intern(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dialog), 1);
        XSetTransientForHint(display, xwindow, xowner);
        AddState(display, xwindow, "_NET_WM_STATE_MODAL");
    }
    XFlush(display);
    const std::lock_guard<std::mutex> lock(knownLock);
    std::erase_if(known, [xwindow](const Known& k) { return k.Window == xwindow; });
    known.push_back({display, xwindow, xowner});
}

void ForgetWindowManagerWindow(SDL_Window* window) noexcept
{
    const std::optional<X11Handles> x11 = X11HandlesOf(window);
    if (!x11) {
        return;
    }
    const ::Window xwindow = x11->Window;
    const std::lock_guard<std::mutex> lock(knownLock);
    std::erase_if(known, [xwindow](const Known& k) { return k.Window == xwindow; });
    std::erase(askedExtents, xwindow);
}

void FollowFocusEvent(const SDL_Event& event) noexcept
{
    const XEvent* from = X11EventOf(event);
    if (from == nullptr) {
        return;
    }
    const XEvent& x = *from;
    ::Display* display = nullptr;
    if (x.type == ClientMessage && x.xclient.format == 32) {
        const ::Window target = FocusTarget(x.xclient.window, display);
        if (target == None || x.xclient.message_type != Intern(display, "WM_PROTOCOLS") ||
            static_cast<Atom>(x.xclient.data.l[0]) != Intern(display, "WM_TAKE_FOCUS")) {
            return;
        }
        Focus(display, target, static_cast<Time>(x.xclient.data.l[1]));
    } else if (x.type == PropertyNotify && x.xproperty.state == PropertyNewValue) {
        // The manager marks the window focused: where it did not hand the focus over with
        // that (xfwm4, once another window closed), the window takes it.
        const ::Window target = FocusTarget(x.xproperty.window, display);
        if (target != None && x.xproperty.atom == Intern(display, "_NET_WM_STATE") &&
            HasState(display, x.xproperty.window, Intern(display, "_NET_WM_STATE_FOCUSED"))) {
            Focus(display, target, x.xproperty.time);
        }
    } else if (x.type == ButtonPress) {
        const ::Window target = FocusTarget(x.xbutton.window, display);
        if (target != None) {
            Focus(display, target, x.xbutton.time);
        }
    }
}

std::optional<X11FrameExtents> FrameExtentsOf(SDL_Window* window) noexcept
{
    const std::optional<X11Handles> x11 = X11HandlesOf(window);
    if (!x11) {
        return std::nullopt;
    }
    ::Display* display = x11->Connection;
    const Atom property = Intern(display, "_NET_FRAME_EXTENTS");
    const auto told = [&]() -> std::optional<X11FrameExtents> {
        const std::vector<long> extents = Cardinals(display, x11->Window, property, 4);
        if (extents.size() != 4) {
            return std::nullopt;
        }
        return X11FrameExtents{static_cast<int>(extents[0]), static_cast<int>(extents[1]),
                               static_cast<int>(extents[2]), static_cast<int>(extents[3])};
    };
    if (std::optional<X11FrameExtents> extents = told()) {
        return extents;
    }
    // A manager that follows the desktops' conventions says so on the root window.
    const ::Window root = DefaultRootWindow(display);
    if (Cardinals(display, root, Intern(display, "_NET_SUPPORTING_WM_CHECK"), 1).empty()) {
        return X11FrameExtents{0, 0, 0, 0};
    }
    // Not managed yet: the manager is asked what it would draw, once a window, and answers at
    // once where it can (a window laid out for a guess would change its size when first shown).
    {
        const std::lock_guard<std::mutex> lock(knownLock);
        if (std::find(askedExtents.begin(), askedExtents.end(), x11->Window) != askedExtents.end()) {
            return std::nullopt;
        }
        askedExtents.push_back(x11->Window);
    }
    const Atom request = Intern(display, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<long> supported = Cardinals(display, root, Intern(display, "_NET_SUPPORTED"), 1024);
    if (std::find(supported.begin(), supported.end(), static_cast<long>(request)) == supported.end()) {
        return std::nullopt;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = x11->Window;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
    XFlush(display);
    constexpr int Tries = 25; // a quarter of a second at most, where the manager is slow
    for (int i = 0; i < Tries; ++i) {
        if (std::optional<X11FrameExtents> extents = told()) {
            return extents;
        }
        SDL_Delay(10);
    }
    return std::nullopt;
}

bool TellsOfRoom(const SDL_Event& event) noexcept
{
    const XEvent* from = X11EventOf(event);
    if (from == nullptr || from->type != PropertyNotify) {
        return false;
    }
    ::Display* display = from->xproperty.display;
    const Atom atom = from->xproperty.atom;
    return atom == Intern(display, "_NET_FRAME_EXTENTS") || atom == Intern(display, "_NET_WORKAREA");
}

} // namespace kolvain::platform
