// Frames converted to an X visual's own masks and put on the window with Xlib.
#include "platform/XFrames.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace kolvain::platform {

namespace {

using ChannelTable = std::array<unsigned long, 256>;

// A colour channel's 0 to 255 as the bits of one visual mask, rounded to the
// nearest of its levels: 2 bits of blue at depth 8, 10 bits at depth 30.
ChannelTable Channel(unsigned long mask)
{
    ChannelTable table{};
    if (mask == 0) {
        return table;
    }
    const int shift = std::countr_zero(mask);
    const unsigned long levels = mask >> shift; // all ones: the masks are contiguous
    for (unsigned long c = 0; c < table.size(); ++c) {
        table[c] = ((c * levels + 127) / 255) << shift;
    }
    return table;
}

// A direct-colour window looks its pixels up channel by channel in its colour
// map. SDL fills the map with one ramp for all three channels, which is off where
// they have fewer levels than the map has entries (black is dark blue at depth 8):
// each channel gets a straight ramp of its own levels here instead.
void StraightRamps(::Display* display, Colormap map, const Visual& visual)
{
    const unsigned long masks[3] = {visual.red_mask, visual.green_mask, visual.blue_mask};
    unsigned long levels[3];
    int shifts[3];
    unsigned long most = 0;
    for (int c = 0; c < 3; ++c) {
        shifts[c] = masks[c] != 0 ? std::countr_zero(masks[c]) : 0;
        levels[c] = masks[c] >> shifts[c];
        most = std::max(most, levels[c]);
    }
    std::vector<XColor> cells;
    for (unsigned long i = 0; i <= most; ++i) {
        XColor cell{};
        unsigned short* values[3] = {&cell.red, &cell.green, &cell.blue};
        const char flags[3] = {DoRed, DoGreen, DoBlue};
        for (int c = 0; c < 3; ++c) {
            if (levels[c] != 0 && i <= levels[c]) {
                cell.pixel |= i << shifts[c];
                *values[c] = static_cast<unsigned short>(i * 0xFFFF / levels[c]);
                cell.flags = static_cast<char>(cell.flags | flags[c]);
            }
        }
        cells.push_back(cell);
    }
    XStoreColors(display, map, cells.data(), static_cast<int>(cells.size()));
}

} // namespace

struct XFrames::State {
    ::Display* Display = nullptr;
    ::Window Window = 0;
    GC Gc = nullptr;
    XImage* Image = nullptr; // the picture's size, over Data
    std::vector<char> Data;
    ChannelTable Red{};
    ChannelTable Green{};
    ChannelTable Blue{};

    ~State()
    {
        if (Image != nullptr) {
            Image->data = nullptr; // Data owns the pixels
            XDestroyImage(Image);
        }
        if (Gc != nullptr) {
            XFreeGC(Display, Gc);
        }
    }
};

std::unique_ptr<XFrames> XFrames::For(SDL_Window* window, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->Display = info.info.x11.display;
    state->Window = info.info.x11.window;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(state->Display, state->Window, &attributes) == 0) {
        return nullptr;
    }
    // With straight ramps both classes take the colour's bits as they are;
    // pseudo-colour and grey visuals would need colours allocated one by one.
    Visual* visual = attributes.visual;
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        return nullptr;
    }
    if (visual->c_class == DirectColor) {
        StraightRamps(state->Display, attributes.colormap, *visual);
    }
    state->Image = XCreateImage(state->Display, visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (state->Image == nullptr) {
        return nullptr;
    }
    state->Data.resize(static_cast<std::size_t>(state->Image->bytes_per_line) * static_cast<std::size_t>(height));
    state->Image->data = state->Data.data();
    state->Gc = XCreateGC(state->Display, state->Window, 0, nullptr);
    state->Red = Channel(visual->red_mask);
    state->Green = Channel(visual->green_mask);
    state->Blue = Channel(visual->blue_mask);
    return std::unique_ptr<XFrames>(new XFrames(std::move(state)));
}

XFrames::XFrames(std::unique_ptr<State> state) : state_(std::move(state)) {}

XFrames::~XFrames() = default;

void XFrames::Put(const PixelBuffer& picture, TRect r, int x, int y)
{
    State& s = *state_;
    for (int row = r.Top; row < r.Bottom; ++row) {
        const std::uint32_t* from = picture.Data() + static_cast<std::size_t>(row) * picture.Width();
        for (int column = r.Left; column < r.Right; ++column) {
            const std::uint32_t rgb = from[column];
            XPutPixel(s.Image, column, row, s.Red[(rgb >> 16) & 0xFF] | s.Green[(rgb >> 8) & 0xFF] | s.Blue[rgb & 0xFF]);
        }
    }
    XPutImage(s.Display, s.Window, s.Gc, s.Image, r.Left, r.Top, x + r.Left, y + r.Top,
              static_cast<unsigned>(r.Right - r.Left), static_cast<unsigned>(r.Bottom - r.Top));
}

void XFrames::Black(TRect r)
{
    State& s = *state_;
    XSetForeground(s.Display, s.Gc, 0); // no light in any channel, with either class
    XFillRectangle(s.Display, s.Window, s.Gc, r.Left, r.Top, static_cast<unsigned>(r.Right - r.Left),
                   static_cast<unsigned>(r.Bottom - r.Top));
}

void XFrames::Flush()
{
    XFlush(state_->Display);
}

} // namespace kolvain::platform
