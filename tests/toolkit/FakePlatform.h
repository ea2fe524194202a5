// A stand-in for the window system, for testing the toolkit without one: events are queued
// by the test, windows keep what they were last shown, and text is drawn as outlined boxes. It
// implements the platform's Display.h and Text.h, and Audio.h: it has no sound, and its tracks
// open only where a test has them come late, as a page's come over a network.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Text.h"

namespace kolvain::fake {

// Queues an event for the message loop, as if the window system had sent it.
void Push(const platform::Event& event);
void PushKey(int virtualKey);
void PushMouse(std::uint32_t window, platform::Event::Type type, int x, int y);
void PushClick(std::uint32_t window, int x, int y);
void PushClose(std::uint32_t window);
// Forgets queued events and windows' pictures; the next display is a fresh one.
void Reset();

// The window's picture memory moves (and the old is freed), as when the window
// system resizes a window; what it shows is lost.
void MovePixels(std::uint32_t id);

// Forgets the rectangles the window was shown so far.
void ClearPresented(std::uint32_t id);

// The window has no memory to lend from now on (as on a screen of another depth).
void StopLending(std::uint32_t id);

// What the desktop's scale reads as (pixels per inch; 0: nothing tells).
void SetDesktopPixelsPerInch(int ppi);

// The room the main window has, whatever its monitor and scale (0 x 0: nothing tells, as
// after Reset), and whether the main pointer is a finger (not after Reset).
void SetRoom(platform::Room room);
void SetFinger(bool finger);
// What the room was last asked for: the window (its id; 0 for one not made yet) and the
// display's pixels per inch; times asked since Reset.
struct RoomQuestion {
    std::uint32_t Window = 0;
    int PixelsPerInch = 0;
    int Times = 0;
};
const RoomQuestion& RoomAsked();

// Calls the idle handler the program set, as a window system does from a loop of its own;
// what it answered (none: no handler set, or nothing due).
std::optional<platform::Millis> RunIdle();

// The families asked for ahead of the display's opening, in order, since the last Reset.
const std::vector<platform::FontFamily>& PreparedFonts();
// Times text rendering was told to let go of its caches.
int TextCacheReleases();

// What the window with this id shows now, as presented; null for no such window.
struct WindowState {
    std::string Title;
    bool Visible = false;
    bool Minimized = false; // as last asked by the program; events say what the window system did
    int Restores = 0;       // times the program asked to bring the window back
    std::uint32_t Owner = 0; // the id of the window it belongs to, 0 for none
    bool HasIcon = false;
    // Whether the window lends its picture memory for composing in place.
    bool Lends = true;
    PixelBuffer Picture;
    // Every rectangle put on screen since the window was made, oldest first.
    std::vector<TRect> Presented;
    int Presents = 0; // calls to Present, each with one or more of the rectangles above
};
const WindowState* Window(std::uint32_t id);

// Music tracks: none opens unless a test asks (there is no sound device). From
// TracksComeLate(true) on, until Reset, every open succeeds with a track whose file is still
// coming: Stopped, and Playing once played.
void TracksComeLate(bool late);
// The file of the newest open track of this path turns out unplayable for the reason: the
// track turns NotOpen and tells why (once), and TrackFailed is queued. False when no track
// of the path is open (never opened, closed, or replaced).
bool FailLate(const std::string& path, const std::string& why);

// The width of one character of the stand-in text at a character height.
int GlyphWidth(int pixels);

} // namespace kolvain::fake
