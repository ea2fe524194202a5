// The web back end's own declarations: the page's side (the .js files beside it) as C++ sees
// it, and what the back end's files share. Only the files of this folder include it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace kolvain::platform {

// What the page queues for the wait, by number; Display.js has the same numbers (KV.Event).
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
};

// The game's virtual key for a DOM key name (KeyboardEvent.key); 0 for a key the game has no use for.
int VirtualKeyFromDom(const std::string& key) noexcept;
// The DOM key names VirtualKeyFromDom knows, space separated: the page keeps their default
// actions (scrolling) from the page while the game runs.
const char* DomKeyNames() noexcept;

// A game path ("res\s1.wav") as the page's URL relative to the document ("res/s1.wav").
std::string PagePath(const std::string& gamePath);

struct NativeWindow::Impl {
    std::uint32_t id = 0;
    int width = 0; // the picture's size: the canvas's backing store, in device pixels
    int height = 0;
    // The picture the toolkit composes into (a PixelBuffer's 0x00RRGGBB), and its copy in the
    // byte order of the canvas's ImageData (R, G, B, A), of which the changed parts go on the canvas.
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> rgba;

    void Allocate(int newWidth, int newHeight);
    // Converts the part of the picture into the canvas's order and puts it on the canvas.
    void Put(const PixelBuffer& picture, TRect part) noexcept;
};

} // namespace kolvain::platform

// The page's side, in the .js file of each concern's name.
extern "C" {
void kolvain_web_open(const char* keyNames);
void kolvain_web_close();
int kolvain_web_pixels_per_inch();
// Waits for an event for at most timeout ms (for ever when negative): 1 when one is queued.
int kolvain_web_wait(double timeout);
// Takes the next queued event into fields (type, window, x, y, pixelsPerInch) and its key's
// name; 0 when none is queued.
int kolvain_web_take_event(int* fields, char* key, int keySize);
void kolvain_web_window_create(std::uint32_t id, const char* title, int width, int height, std::uint32_t owner);
void kolvain_web_window_destroy(std::uint32_t id);
void kolvain_web_window_show(std::uint32_t id);
void kolvain_web_window_resize(std::uint32_t id, int width, int height);
// Puts the part (x, y, width, height) of the window's whole RGBA picture at rgba on its canvas.
void kolvain_web_window_put(std::uint32_t id, const std::uint8_t* rgba, int x, int y, int width, int height);
}
