// What the web back end's files share, and the facts the page's side is handed at its start
// (PageFacts): the numbers of its events, the keys it reads, the scale of one device pixel a CSS
// pixel. The page's side itself is in WebImports.h. Only the files of this folder include it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/web/WebImports.h"

namespace kolvain::platform {

// What the page queues for the wait, by number; the page learns the numbers by name from PageFacts.
enum class PageEvent : int {
    Close = 1,
    Hidden = 2,
    Shown = 3,
    KeyDown = 4,
    MouseDown = 5,
    MouseUp = 6,
    MouseMove = 7,
    ScaleChanged = 8,
    Exposed = 9,
    RoomChanged = 10,
    Track = 11,  // there is news of a track's fetch or player (Mp3Track.js)
    Online = 12, // the browser is online again (AudioDevice.js)
    InSight = 13, // the page is back in sight (AudioDevice.js)
};

struct PageEventName {
    const char* name; // the page's own name for it (Events.js: KVEvents.kind.Close...)
    PageEvent event;
};
inline constexpr std::array<PageEventName, 13> PageEventNames{{
    {"Close", PageEvent::Close},
    {"Hidden", PageEvent::Hidden},
    {"Shown", PageEvent::Shown},
    {"KeyDown", PageEvent::KeyDown},
    {"MouseDown", PageEvent::MouseDown},
    {"MouseUp", PageEvent::MouseUp},
    {"MouseMove", PageEvent::MouseMove},
    {"ScaleChanged", PageEvent::ScaleChanged},
    {"Exposed", PageEvent::Exposed},
    {"RoomChanged", PageEvent::RoomChanged},
    {"Track", PageEvent::Track},
    {"Online", PageEvent::Online},
    {"InSight", PageEvent::InSight},
}};

// The desktop's pixels per inch at one device pixel a CSS pixel: the page's 1x.
inline constexpr int PixelsPerInchAtOne = 96;

// The facts the page's side is opened with, as kolvain_web_open takes them (JSON).
std::string PageFacts();

// The game's virtual key for a DOM key name (KeyboardEvent.key); 0 for a key the game has no use for.
int VirtualKeyFromDom(const std::string& key) noexcept;
// The DOM key names VirtualKeyFromDom knows: the page keeps their default actions (scrolling)
// from the page while the game runs.
std::vector<std::string> DomKeyNames();

// The music's news (Mp3Track.cpp), taken in by the wait as the page queues it: what the page says
// of the track now, and whether that makes its file unplayable after all, which the wait returns
// as TrackFailed. News of a track closed meanwhile is dropped.
bool TrackNews(int track);
// Whether any track waits to be tried again: its file to be fetched again, or the output.
bool TracksWait() noexcept;
// Tries again what the tracks wait for: a file fetch that failed (afresh: any fetch not done yet,
// whose connection may have gone with the network the browser had), a player that lost the
// output; and finds the output back where a track plays on.
void RetryTracks(bool afresh);

// Sound away (AudioDevice.cpp), the one state of what waits for the network or the sound output,
// which the wait tries again every SoundRetryEvery (SoundRules.h) while the page is in sight, and
// at once when the browser is online again or the page comes back into sight.
// How long the wait may sleep before the next try; none while nothing waits or nobody looks.
std::optional<Millis> SoundRetryIn();
// Tries again when the time has come, or at once (afresh: the browser is online again).
void RetrySoundWhenDue();
void RetrySoundNow(bool afresh);
// The sound output is away (a player's error said so): the row sound is dropped meanwhile.
void LoseOutput(const std::string& why);
void OutputReturned();
bool SoundOutputAway() noexcept;

// A game path ("res\s1.wav") as the page's URL relative to the document ("res/s1.wav").
std::string PagePath(const std::string& gamePath);

struct NativeWindow::Impl {
    std::uint32_t id = 0;
    int width = 0; // the picture's size: the canvas's backing store, in device pixels
    int height = 0;
    // The picture the toolkit composes into (a PixelBuffer's 0x00RRGGBB), and its copy in the
    // byte order of the canvas's ImageData (R, G, B, A in memory), of which the changed parts go
    // on the canvas.
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> rgba;
    std::vector<TRect> merged; // the parts of the last frame put, merged

    void Allocate(int newWidth, int newHeight);
    // Converts the parts of the picture into the canvas's order and puts them on the canvas.
    void Put(const PixelBuffer& picture, std::span<const TRect> parts);
};

} // namespace kolvain::platform
