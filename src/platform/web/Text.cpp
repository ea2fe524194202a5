// Text on the web: the page draws it with fillText, white on nothing, into a canvas of its own,
// whose alpha becomes the mask. The family is the system's where it has it (Tahoma), else the
// font that comes with the page, so that the same text gives the same mask everywhere.
#include "base/Exception.h"
#include "platform/Text.h"
#include "platform/web/WebImports.h"


namespace kolvain::platform {

TextImage RenderText(const FontFamily& family, int pixels, const std::string& text, int wrapWidth)
{
    int size[2] = {0, 0};
    if (kolvain_web_text(family.Name.c_str(), family.Bold ? 1 : 0, std::max(1, pixels), text.c_str(), wrapWidth,
                         size) == 0)
        throw Exception("Cannot open font " + family.Name + ": the page has no font to draw it");
    TextImage image;
    image.Width = size[0];
    image.Height = size[1];
    if (image.Width > 0 && image.Height > 0) {
        image.Alpha.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
        kolvain_web_text_take(image.Alpha.data());
    }
    return image;
}

void PrepareFonts(const std::vector<FontFamily>&)
{
    // The page's font is loaded before the program starts; the system's are found when drawn.
}

void ReleaseTextCaches() noexcept
{
    kolvain_web_text_release();
}

} // namespace kolvain::platform
