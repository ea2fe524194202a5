// Pictures on the page: the changed parts, merged into few (PresentParts.h), converted to the
// canvas's byte order and put on it with putImageData, from the program's memory.
#include "canvas/Draw.h"
#include "platform/web/PresentParts.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

// A picture's 0x00RRGGBB as the canvas's R, G, B, A bytes in memory (WebAssembly is little-endian).
constexpr std::uint32_t CanvasPixel(std::uint32_t p) noexcept
{
    return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
static_assert(CanvasPixel(0x00123456u) == 0xFF563412u);

// The part of the picture (inside it) in the canvas's order, into to; a loop that calls nothing,
// so that the program's suspensions (Asyncify) leave it as it is.
void Convert(const std::uint32_t* from, std::uint32_t* to, int width, TRect part) noexcept
{
    for (int y = part.Top; y < part.Bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const std::size_t end = row + static_cast<std::size_t>(part.Right);
        for (std::size_t x = row + static_cast<std::size_t>(part.Left); x < end; ++x)
            to[x] = CanvasPixel(from[x]);
    }
}

} // namespace

void NativeWindow::Impl::Put(const PixelBuffer& picture, std::span<const TRect> parts)
{
    if (picture.Width() != width || picture.Height() != height)
        return; // a picture of the size before a Resize: the whole new one follows
    const TRect bounds{0, 0, width, height};
    // Only the changed pixels are converted. The canvas shows the copy wherever it was ever put
    // (each conversion is put at once, the whole picture first), so the merged parts' other
    // pixels put again are what the canvas has already.
    for (const TRect part : parts)
        Convert(picture.Data(), rgba.data(), width, Intersect(part, bounds));
    MergeParts(parts, bounds, merged);
    for (const TRect part : merged) {
        kolvain_web_window_put(id, reinterpret_cast<const std::uint8_t*>(rgba.data()), part.Left, part.Top,
                               part.Right - part.Left, part.Bottom - part.Top);
    }
}

void NativeWindow::Present(const PixelBuffer& picture, std::span<const TRect> parts)
{
    impl_->Put(picture, parts);
}

} // namespace kolvain::platform
