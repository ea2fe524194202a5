// A font's text, rendered by the window system's text engine.
#include "toolkit/Font.h"

#include <cstdlib>

#include "platform/Text.h"

namespace kolvain {

TextImage RenderText(const TFont& font, const std::string& text, int wrapWidth)
{
    return platform::RenderText({font.Name, font.Bold}, std::abs(font.Height), text, wrapWidth);
}

} // namespace kolvain
