// Pictures on the page: the changed parts converted to the canvas's byte order and put on it
// with putImageData, from the program's memory.
#include <algorithm>

#include "platform/web/Web.h"

namespace kolvain::platform {

void NativeWindow::Impl::Put(const PixelBuffer& picture, TRect part) noexcept
{
    if (picture.Width() != width || picture.Height() != height)
        return; // a picture of the size before a Resize: the whole new one follows
    const int left = std::max(part.Left, 0);
    const int top = std::max(part.Top, 0);
    const int right = std::min(part.Right, width);
    const int bottom = std::min(part.Bottom, height);
    if (left >= right || top >= bottom)
        return;
    const std::uint32_t* from = picture.Data();
    for (int y = top; y < bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::uint8_t* to = rgba.data() + (row + static_cast<std::size_t>(left)) * 4u;
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = from[row + static_cast<std::size_t>(x)]; // 0x00RRGGBB
            *to++ = static_cast<std::uint8_t>(p >> 16);
            *to++ = static_cast<std::uint8_t>(p >> 8);
            *to++ = static_cast<std::uint8_t>(p);
            *to++ = 0xFF;
        }
    }
    kolvain_web_window_put(id, rgba.data(), left, top, right - left, bottom - top);
}

void NativeWindow::Present(const PixelBuffer& picture, std::span<const TRect> parts)
{
    for (const TRect& part : parts)
        impl_->Put(picture, part);
}

} // namespace kolvain::platform
