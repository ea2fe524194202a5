// Text with GDI: the widgets' families (Tahoma, bold where asked) drawn antialiased, white on
// black, into a 32-bit section whose grey levels become the canvas's alpha mask.
#include <map>
#include <tuple>

#include "Win32.h"
#include "base/Exception.h"
#include "platform/Text.h"

namespace kolvain::platform {
namespace {

using FontKey = std::tuple<std::string, bool, int>;

std::map<FontKey, HFONT>& OpenFonts()
{
    static std::map<FontKey, HFONT> fonts;
    return fonts;
}

HFONT OpenFont(const FontFamily& family, int pixels)
{
    pixels = std::max(1, pixels);
    const FontKey key{family.Name, family.Bold, pixels};
    auto& fonts = OpenFonts();
    if (const auto found = fonts.find(key); found != fonts.end())
        return found->second;
    const std::wstring face = win32::Wide(family.Name);
    // A negative height asks for the character height, as the toolkit's font heights mean.
    HFONT font = CreateFontW(-pixels, 0, 0, 0, family.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, face.c_str());
    if (font == nullptr)
        throw Exception("Cannot open font " + family.Name);
    fonts.emplace(key, font);
    return font;
}

// A memory context with the font selected, released with it.
struct Context {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = nullptr;
    explicit Context(HFONT font)
    {
        if (dc == nullptr)
            throw Exception("Cannot render text: no drawing context");
        oldFont = SelectObject(dc, font);
    }
    ~Context()
    {
        SelectObject(dc, oldFont);
        DeleteDC(dc);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

} // namespace

TextImage RenderText(const FontFamily& family, int pixels, const std::string& text, int wrapWidth)
{
    Context context(OpenFont(family, pixels));
    TEXTMETRICW metrics{};
    GetTextMetricsW(context.dc, &metrics);
    TextImage image;
    image.Height = metrics.tmHeight;
    if (text.empty())
        return image;

    const std::wstring wide = win32::Wide(text);
    const UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS | (wrapWidth > 0 ? DT_WORDBREAK : 0u);
    RECT r{0, 0, wrapWidth > 0 ? wrapWidth : 0, 0};
    DrawTextW(context.dc, wide.c_str(), static_cast<int>(wide.size()), &r, format | DT_CALCRECT);
    image.Width = std::max<LONG>(0, r.right);
    image.Height = std::max<LONG>(metrics.tmHeight, r.bottom);
    if (image.Width == 0)
        return image;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.Width;
    info.bmiHeader.biHeight = -image.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(context.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr)
        throw Exception("Cannot render text: no memory for it");
    HGDIOBJ oldBitmap = SelectObject(context.dc, section);
    const auto count = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height);
    std::fill_n(static_cast<std::uint32_t*>(bits), count, 0u);
    SetBkMode(context.dc, TRANSPARENT);
    SetTextColor(context.dc, RGB(255, 255, 255));
    RECT target{0, 0, image.Width, image.Height};
    DrawTextW(context.dc, wide.c_str(), static_cast<int>(wide.size()), &target, format);
    GdiFlush();
    image.Alpha.resize(count);
    const auto* grey = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < count; ++i)
        image.Alpha[i] = static_cast<std::uint8_t>(grey[i] >> 8); // green: the grey level
    SelectObject(context.dc, oldBitmap);
    DeleteObject(section);
    return image;
}

void PrepareFonts(const std::vector<FontFamily>&)
{
    // The system finds a family when a font of it is made: nothing to look up ahead.
}

void ReleaseTextCaches() noexcept
{
    win32::ReleaseFonts();
}

namespace win32 {

void ReleaseFonts() noexcept
{
    for (auto& entry : OpenFonts())
        DeleteObject(entry.second);
    OpenFonts().clear();
}

} // namespace win32

} // namespace kolvain::platform
