// The game's windows on the page: a canvas each, of the picture's device pixels, under a
// caption bar; a box over the page, modal. The picture lives in the program's memory.
#include "base/Exception.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

std::uint32_t nextId = 1;

} // namespace

void NativeWindow::Impl::Allocate(int newWidth, int newHeight)
{
    if (newWidth <= 0 || newHeight <= 0)
        throw Exception("Cannot create a window of " + std::to_string(newWidth) + " x " + std::to_string(newHeight) +
                        " pixels");
    width = newWidth;
    height = newHeight;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    pixels.assign(count, 0u);
    rgba.assign(count, 0u);
}

NativeWindow::NativeWindow(const Options& options) : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    impl.Allocate(options.Width, options.Height);
    impl.id = nextId++;
    const std::uint32_t owner = options.Owner != nullptr ? options.Owner->impl_->id : 0;
    kolvain_web_window_create(impl.id, options.Title.c_str(), impl.width, impl.height, owner);
}

NativeWindow::~NativeWindow()
{
    kolvain_web_window_destroy(impl_->id);
}

std::uint32_t NativeWindow::Id() const noexcept
{
    return impl_->id;
}

void NativeWindow::Show(const PixelBuffer& picture)
{
    const TRect all{0, 0, impl_->width, impl_->height};
    impl_->Put(picture, std::span<const TRect>(&all, 1));
    kolvain_web_window_show(impl_->id); // queues Shown, or Hidden in a hidden tab
}

void NativeWindow::Minimize()
{
    // A page cannot minimise its tab: the window stays as it is.
}

void NativeWindow::Restore()
{
}

std::uint32_t* NativeWindow::Pixels() noexcept
{
    return impl_->pixels.data();
}

void NativeWindow::Resize(int width, int height)
{
    Impl& impl = *impl_;
    if (width == impl.width && height == impl.height)
        return;
    impl.Allocate(width, height);
    kolvain_web_window_resize(impl.id, width, height);
}

} // namespace kolvain::platform
