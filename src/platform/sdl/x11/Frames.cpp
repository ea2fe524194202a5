// Frames in shared memory or our own, in an X visual's own layout, put on the window with Xlib.
#include "platform/sdl/x11/Frames.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sdl/x11/Errors.h"
#include "platform/sdl/x11/Handles.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14's; C libraries before 2.35 lack the name
#endif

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

// The major opcode of the shared-memory extension, for the errors of its
// requests; 0 where memory cannot be shared. It reaches only a server on this
// machine: over a network the segment's number would name some other memory there.
int SharedMemoryOpcode(::Display* display)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_UNIX) {
        return 0;
    }
    int opcode = 0;
    int event = 0;
    int error = 0;
    return XQueryExtension(display, "MIT-SHM", &opcode, &event, &error) != 0 ? opcode : 0;
}

// Laid out as our pixels, 0x00RRGGBB in a 32-bit word of this machine's byte
// order, row after row with nothing between.
bool LaidOutAsOurs(const XImage& image, int width)
{
    constexpr int ourByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image.depth == 24 && image.bits_per_pixel == 32 && image.byte_order == ourByteOrder &&
        image.red_mask == 0xFF0000 && image.green_mask == 0x00FF00 && image.blue_mask == 0x0000FF &&
        image.bytes_per_line == width * 4;
}

} // namespace

struct XFrames::State {
    ::Display* Display = nullptr;
    ::Window Window = 0;
    GC Gc = nullptr;
    XImage* Image = nullptr; // the picture's size, over Data or the shared segment
    std::vector<char> Data;
    XShmSegmentInfo Segment{};
    bool Shared = false;
    bool Ours = false; // the image is laid out as our pixels
    ChannelTable Red{};
    ChannelTable Green{};
    ChannelTable Blue{};

    ~State()
    {
        if (Shared) {
            XShmDetach(Display, &Segment);
            shmdt(Segment.shmaddr);
        }
        if (Image != nullptr) {
            Image->data = nullptr; // Data or the segment owns the pixels
            XDestroyImage(Image);
        }
        if (Gc != nullptr) {
            XFreeGC(Display, Gc);
        }
    }

    // An image in a segment of shared memory that the server has attached, laid
    // out as ours where that layout is asked for; false, with nothing made, where it cannot be had.
    bool MakeShared(Visual* visual, int depth, int width, int height, Layout layout)
    {
        const int opcode = SharedMemoryOpcode(Display);
        if (opcode == 0) {
            return false;
        }
        XImage* image = XShmCreateImage(Display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &Segment,
                                        static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image == nullptr) {
            return false;
        }
        const bool ours = LaidOutAsOurs(*image, width);
        if (layout == Layout::Ours && !ours) {
            XDestroyImage(image); // no memory of its own yet
            return false;
        }
        const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
        Segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        Segment.shmaddr = Segment.shmid >= 0 ? static_cast<char*>(shmat(Segment.shmid, nullptr, 0)) : nullptr;
        bool attached = false;
        if (Segment.shmaddr != nullptr && Segment.shmaddr != reinterpret_cast<char*>(-1)) {
            // The first frame writes every page: mapping them all in one call costs
            // half of taking a fault on each (about 2 ms less for a 1.2 MB window).
            // Kernels older than 5.14 refuse, and the pages come one fault at a time.
            madvise(Segment.shmaddr, bytes, MADV_POPULATE_WRITE);
            Segment.readOnly = False;
            const X11ErrorTrap trap(opcode);
            attached = XShmAttach(Display, &Segment) != 0 && XSync(Display, False) != 0 && trap.Caught() == 0;
            if (!attached) {
                shmdt(Segment.shmaddr);
            }
        }
        if (Segment.shmid >= 0) {
            // Freed with the last detach, the server's or ours, however the game ends.
            shmctl(Segment.shmid, IPC_RMID, nullptr);
        }
        if (!attached) {
            XDestroyImage(image);
            return false;
        }
        image->data = Segment.shmaddr;
        Image = image;
        Shared = true;
        Ours = ours;
        return true;
    }
};

std::unique_ptr<XFrames> XFrames::For(SDL_Window* window, int width, int height, Layout layout)
{
    const std::optional<X11Handles> x11 = X11HandlesOf(window);
    if (!x11) {
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->Display = x11->Connection;
    state->Window = x11->Window;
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
    if (!state->MakeShared(visual, attributes.depth, width, height, layout)) {
        if (layout == Layout::Ours) {
            return nullptr; // SDL's surface serves as well
        }
        state->Image = XCreateImage(state->Display, visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                    nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (state->Image == nullptr) {
            return nullptr;
        }
        state->Data.resize(static_cast<std::size_t>(state->Image->bytes_per_line) * static_cast<std::size_t>(height));
        state->Image->data = state->Data.data();
    }
    if (visual->c_class == DirectColor) {
        StraightRamps(state->Display, attributes.colormap, *visual);
    }
    XGCValues values{};
    values.graphics_exposures = False;
    state->Gc = XCreateGC(state->Display, state->Window, GCGraphicsExposures, &values);
    state->Red = Channel(visual->red_mask);
    state->Green = Channel(visual->green_mask);
    state->Blue = Channel(visual->blue_mask);
    return std::unique_ptr<XFrames>(new XFrames(std::move(state)));
}

XFrames::XFrames(std::unique_ptr<State> state) : state_(std::move(state)) {}

XFrames::~XFrames() = default;

std::uint32_t* XFrames::Pixels() noexcept
{
    return state_->Ours ? reinterpret_cast<std::uint32_t*>(state_->Image->data) : nullptr;
}

void XFrames::Put(const PixelBuffer& picture, TRect r, int x, int y)
{
    State& s = *state_;
    if (s.Ours) {
        if (picture.Data() != Pixels()) {
            for (int row = r.Top; row < r.Bottom; ++row) {
                const std::size_t start = static_cast<std::size_t>(row) * picture.Width() + r.Left;
                std::memcpy(Pixels() + start, picture.Data() + start,
                            static_cast<std::size_t>(r.Right - r.Left) * sizeof(std::uint32_t));
            }
        }
    } else {
        for (int row = r.Top; row < r.Bottom; ++row) {
            const std::uint32_t* from = picture.Data() + static_cast<std::size_t>(row) * picture.Width();
            for (int column = r.Left; column < r.Right; ++column) {
                const std::uint32_t rgb = from[column];
                XPutPixel(s.Image, column, row, s.Red[(rgb >> 16) & 0xFF] | s.Green[(rgb >> 8) & 0xFF] | s.Blue[rgb & 0xFF]);
            }
        }
    }
    const auto w = static_cast<unsigned>(r.Right - r.Left);
    const auto h = static_cast<unsigned>(r.Bottom - r.Top);
    if (s.Shared) {
        // Read by the server when it gets there: a later frame drawn meanwhile in the
        // same place is put again right after, so the window always ends on the last.
        XShmPutImage(s.Display, s.Window, s.Gc, s.Image, r.Left, r.Top, x + r.Left, y + r.Top, w, h, False);
    } else {
        XPutImage(s.Display, s.Window, s.Gc, s.Image, r.Left, r.Top, x + r.Left, y + r.Top, w, h);
    }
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
