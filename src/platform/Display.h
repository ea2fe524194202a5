// The window system as the toolkit sees it: the display, its events, windows and the clock.
// With Text.h and Audio.h this is the platform's whole contract, what every back end does.
// The back ends live beside it, each in a folder of its own (sdl/ on Linux, win32/ on Windows),
// and only they include a system's headers; the toolkit's tests link a stand-in display instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "canvas/Canvas.h"
#include "canvas/Draw.h"

namespace kolvain::platform {

// Milliseconds on a monotonic clock.
using Millis = std::uint64_t;
Millis Now() noexcept;

// Opens the display, looking up the fonts PrepareFonts asked for meanwhile. A desktop
// window or nothing: throws Exception when there is no display to open.
void OpenDisplay();
// Closes the fonts and the display; safe when it was never opened.
void CloseDisplay() noexcept;

// Runs what is due in the program's own loop (timers), and says in how many ms it next
// has something due; none while nothing is.
using IdleHandler = std::function<std::optional<Millis>()>;
// Some window systems run a loop of their own at times, and WaitEvent is not called
// meanwhile: Windows does while a window is dragged by its title bar or its system menu
// is open. A back end calls the handler from inside such a loop, as often as it says
// (a system timer, say), so that timers fire on time there too. Inside the handler
// anything a timer does may happen: forms paint and Present, windows are made and
// destroyed, and a message box raised from a timer runs a nested loop that calls
// WaitEvent until it is answered, before the handler returns; the back end may call the
// handler again from in there, as the nested loop fires timers itself. A back end whose
// system has no such loop (SDL) never calls it. Setting another handler replaces the
// first; an empty one stops the calls.
void SetIdleHandler(IdleHandler handler);

// The desktop's scale as pixels per inch (96 is 1x): what the desktop's own scale
// setting asks for, else the display's own density. 0 when nothing tells.
int DesktopPixelsPerInch() noexcept;

// The room the program's main window has for its client area, in device pixels, on the
// monitor it is on: on a desktop the monitor's work area (less task bars and panels) less the
// frame and caption the system draws around the window at the display's scale; on a page the
// stage less what the page puts beside the window and the window's own caption and border.
// 0 x 0 when nothing tells: no bound.
struct Room {
    int Width = 0;
    int Height = 0;
    // The room is the whole screen's, the window's alone (a page in full screen): the window
    // takes as much of it as it can, as under a finger.
    bool Whole = false;
    bool operator==(const Room&) const = default;
};

// Whether the main pointer is a finger on a touch screen, which asks for the window to take
// all the room it has: false on the desktops.
bool PointerIsFinger() noexcept;

struct Event {
    enum class Type {
        Quit,       // the session asks the program to end
        Exposed,    // the window lost its pixels and wants them again
        Hidden,     // minimised or unmapped: nobody sees what it shows
        Shown,      // on screen again after Hidden (and at first showing)
        Close,      // the window's close button
        Destroyed,  // the window was destroyed from outside: it is gone for good
        KeyDown,    // Key holds a virtual-key code (never 0)
        MouseDown,  // left button, at (X, Y) in client coordinates
        MouseUp,
        MouseMove,
        // The window now shows on a display of another scale (a monitor of another
        // density): pixelsPerInch holds the new scale, as DesktopPixelsPerInch gives
        // it. The program lays the window out anew and Resizes it, in the dispatch
        // of the event. Returned by WaitEvent like the others: a back end that learns
        // of it inside a loop of its own (a window dragged by its title bar) holds it
        // until then. Optional: a back end whose windows keep the desktop's one scale
        // never sends it.
        ScaleChanged,
        // The main window's room (NativeWindow::MainRoom) may have changed: another work
        // area or monitor, a page resized or turned, full screen entered or left. The program
        // asks for the room again. A back end whose system tells nothing of it looks again
        // now and then while the window is shown; one that knows no room never sends it.
        RoomChanged,
        // A music track whose file came after its open cannot be played after all
        // (Audio.h's OpenTrack): the track that says so is NotOpen now, and its
        // TakeFailure tells why. Sent only by a back end whose files come late.
        TrackFailed,
    };
    Type type = Type::Quit;
    std::uint32_t window = 0;
    int key = 0;
    int x = 0;
    int y = 0;
    int pixelsPerInch = 0; // ScaleChanged
};

// Waits for the next event for at most timeout ms, or for ever without one.
// False when the time ran out first. Events the toolkit has no use for are
// handled here and never returned.
bool WaitEvent(Event& event, std::optional<Millis> timeout);

// A fixed-size top-level window showing a picture of its client area.
class NativeWindow {
public:
    struct Options {
        std::string Title;
        int Width = 0;  // the picture's size
        int Height = 0;
        bool StayOnTop = false;
        // A dialog belonging to this window: kept above it and centred on it.
        const NativeWindow* Owner = nullptr;
        // The picture the window system shows for the window (task bars, docks,
        // the title bar); none when empty.
        const PixelBuffer* Icon = nullptr;
    };

    // Created hidden. Throws Exception when the window system refuses it.
    explicit NativeWindow(const Options& options);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    std::uint32_t Id() const noexcept;
    // Maps the window with the whole, already composed picture in it at once.
    void Show(const PixelBuffer& picture);
    // Asks the window manager to minimise the window, or to bring it back.
    void Minimize();
    void Restore();
    // Puts these parts of the picture on screen, in one go.
    void Present(const PixelBuffer& picture, std::span<const TRect> parts);
    void Present(const PixelBuffer& picture, TRect r) { Present(picture, std::span<const TRect>(&r, 1)); }
    // The window's own picture memory, where a picture of the window's size can
    // be composed directly, saving a buffer and a copy: 32-bit pixels laid out as
    // a PixelBuffer's, rows without padding. Null where the window has none such.
    // The memory may move whenever the window system resizes the window: ask
    // again before each use.
    std::uint32_t* Pixels() noexcept;
    // Gives the picture a new size, the window's client area with it, in place: after
    // ScaleChanged, and for the main window to fit a room of another size (RoomChanged).
    // What the window showed is gone: Pixels may move, and the program Presents the whole
    // picture at the new size next.
    void Resize(int width, int height);

    // The room of a main window (see Room) on a display of pixelsPerInch (as
    // DesktopPixelsPerInch and ScaleChanged tell it): this window's, on the monitor it is
    // on; with none, a main window's about to be made, on the monitor it will open on.
    static Room MainRoom(const NativeWindow* window, int pixelsPerInch) noexcept;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace kolvain::platform
