// Text as the widgets need it: text in a font family, weight and height, rendered into alpha masks.
#pragma once

#include <string>
#include <vector>

#include "canvas/Draw.h"

namespace kolvain::platform {

// A font family in one weight, as the widgets name them. A family that is not
// installed falls back to one the system has, as the system's fonts are configured.
struct FontFamily {
    std::string Name;
    bool Bold = false;
    bool operator==(const FontFamily&) const = default;
    // By name, then regular before bold: an order for maps of families. (Spelt out, as not
    // every standard library the game is built with orders std::string through <=>.)
    friend bool operator<(const FontFamily& a, const FontFamily& b)
    {
        return a.Name != b.Name ? a.Name < b.Name : a.Bold < b.Bold;
    }
};

// Starts finding the families ahead of the first text in them, while the display
// opens; call it before OpenDisplay. Text finds its families anyway: this only saves
// the first text the wait.
void PrepareFonts(const std::vector<FontFamily>& families);

// Renders UTF-8 text in a family at a character height in pixels. With
// wrapWidth > 0 lines break at that many pixels; '\n' always breaks. Throws
// Exception when no font can be opened.
TextImage RenderText(const FontFamily& family, int pixels, const std::string& text, int wrapWidth);

// Text comes in bursts (a window's captions, a new score): lets go of what rendering
// keeps for more text, memory the program need not hold while it sleeps. The toolkit's
// loop calls it each time before it waits; the next text takes up what it needs again.
void ReleaseTextCaches() noexcept;

} // namespace kolvain::platform
