// kolvain-icon: draws the game's icon as SVG, as PNGs of the usual sizes (and the web page's,
// with its maskable one), and as a C++ array of pixels that the game links for its windows, all
// from one picture.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Deflate.h"
#include "app/GameIcon.h"
#include "canvas/Canvas.h"
#include "game/Game.h"

namespace {

using namespace kolvain;

// The picture on a 256-unit square: a little stack of pieces under a falling
// straight, on the night sky of the playfield.
constexpr int Units = 256;
constexpr int Cell = 32;
constexpr TColor Sky = 0x301810;   // deep blue
constexpr TColor Outline = 0x202020;

struct Block {
    int column, row;
    ColorIndex color;
};
constexpr Block Blocks[] = {
    {0, 6, 2}, {1, 6, 2}, {0, 7, 2}, {1, 7, 2},     // square
    {4, 6, 4}, {5, 6, 4}, {3, 7, 4}, {4, 7, 4},     // S
    {5, 7, 7}, {6, 7, 7}, {7, 7, 7}, {7, 6, 7},     // L
    {5, 5, 3}, {6, 5, 3}, {7, 5, 3}, {6, 4, 3},     // T
    {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1},     // falling straight
};
struct Star {
    int x, y, size, grey;
};
constexpr Star Stars[] = {{40, 30, 8, 200}, {180, 40, 8, 255}, {120, 90, 6, 140}, {210, 100, 6, 110},
                          {20, 150, 6, 120}, {150, 20, 6, 90}};

std::string Hex(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

std::string Svg()
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    svg += "  <rect width=\"256\" height=\"256\" rx=\"24\" fill=\"" + Hex(Sky) + "\"/>\n";
    for (const Star& s : Stars) {
        const TColor grey = static_cast<TColor>(s.grey * 0x010101);
        svg += "  <rect x=\"" + std::to_string(s.x) + "\" y=\"" + std::to_string(s.y) + "\" width=\"" +
               std::to_string(s.size) + "\" height=\"" + std::to_string(s.size) + "\" fill=\"" + Hex(grey) + "\"/>\n";
    }
    for (const Block& b : Blocks) {
        svg += "  <rect x=\"" + std::to_string(b.column * Cell + 1) + "\" y=\"" + std::to_string(b.row * Cell + 1) +
               "\" width=\"30\" height=\"30\" fill=\"" + Hex(Colors[static_cast<std::size_t>(b.color)]) +
               "\" stroke=\"" + Hex(Outline) + "\" stroke-width=\"2\"/>\n";
    }
    return svg + "</svg>\n";
}

// The picture as a square of `size` pixels with its top left corner at `at` pixels from the
// buffer's (on both axes).
void Draw(Canvas& canvas, int size, int at = 0)
{
    auto scale = [size, at](int units) { return at + units * size / Units; };
    auto extent = [size](int units) { return std::max(1, units * size / Units); };
    canvas.BrushColor = Sky;
    canvas.FillRect({at, at, at + size, at + size});
    for (const Star& s : Stars) {
        canvas.BrushColor = static_cast<TColor>(s.grey * 0x010101);
        canvas.FillRect({scale(s.x), scale(s.y), scale(s.x) + extent(s.size), scale(s.y) + extent(s.size)});
    }
    canvas.PenColor = Outline;
    for (const Block& b : Blocks) {
        canvas.BrushColor = Colors[static_cast<std::size_t>(b.color)];
        const TRect r{scale(b.column * Cell), scale(b.row * Cell), scale((b.column + 1) * Cell), scale((b.row + 1) * Cell)};
        if (size >= 32)
            canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
        else
            canvas.FillRect(r);
    }
}

void Draw(PixelBuffer& buffer, int size)
{
    Canvas canvas(buffer);
    Draw(canvas, size);
}

// The maskable icon: a launcher may cut any shape out of it that holds the central circle of
// 80% of its width, so the picture is the largest square inside that circle (a side of 9/16:
// its corners lie 0.398 of the width from the centre) on the sky filling the whole square.
void DrawMaskable(PixelBuffer& buffer, int size)
{
    Canvas canvas(buffer);
    canvas.BrushColor = Sky;
    canvas.FillRect({0, 0, size, size});
    const int inner = size * 9 / 16;
    Draw(canvas, inner, (size - inner) / 2);
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, Crc(png.data() + start, png.size() - start));
}

// An RGB PNG, its image data in stored (uncompressed) deflate blocks, as the desktop's small
// icons are, or compressed: the web page's large ones are downloaded by every visitor. Neither
// needs a compression library.
enum class PngData { Stored, Compressed };
std::vector<std::uint8_t> Png(const PixelBuffer& buffer, PngData data = PngData::Stored)
{
    const auto w = static_cast<std::uint32_t>(buffer.Width());
    const auto h = static_cast<std::uint32_t>(buffer.Height());
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < buffer.Height(); ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < buffer.Width(); ++x) {
            const TColor c = FromPixel(buffer.At(x, y));
            raw.push_back(static_cast<std::uint8_t>(c));
            raw.push_back(static_cast<std::uint8_t>(c >> 8));
            raw.push_back(static_cast<std::uint8_t>(c >> 16));
        }
    }
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(w);
    const std::vector<std::uint8_t> z = data == PngData::Stored ? ZlibStored(raw) : ZlibRepeats(raw, 3, rowBytes);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, w);
    Put32(header, h);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

// A Windows icon holding the PNGs as its images, largest last.
std::vector<std::uint8_t> Ico(const std::vector<std::pair<int, std::vector<std::uint8_t>>>& images)
{
    std::vector<std::uint8_t> ico;
    const auto put16 = [&ico](std::size_t v) {
        ico.push_back(static_cast<std::uint8_t>(v));
        ico.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto put32 = [&](std::size_t v) {
        put16(v & 0xFFFFu);
        put16(v >> 16);
    };
    put16(0);
    put16(1); // an icon
    put16(images.size());
    std::size_t offset = 6 + 16 * images.size();
    for (const auto& [size, png] : images) {
        ico.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size)); // 0 is 256
        ico.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
        ico.push_back(0); // no palette
        ico.push_back(0);
        put16(1);  // planes
        put16(32); // bits per pixel
        put32(png.size());
        put32(offset);
        offset += png.size();
    }
    for (const auto& image : images)
        ico.insert(ico.end(), image.second.begin(), image.second.end());
    return ico;
}

// The source of the array that app/GameIcon.h declares: the picture at GameIconSize.
std::string PixelSource(const PixelBuffer& buffer)
{
    std::string source = "// Drawn by kolvain-icon; do not edit.\n#include \"app/GameIcon.h\"\n\n"
                         "namespace kolvain {\n\nconst std::uint32_t GameIconPixels[GameIconSize * GameIconSize] = {\n";
    char word[16];
    for (int y = 0; y < buffer.Height(); ++y) {
        source += "   ";
        for (int x = 0; x < buffer.Width(); ++x) {
            std::snprintf(word, sizeof word, " 0x%06x,", static_cast<unsigned>(buffer.At(x, y)));
            source += word;
        }
        source += "\n";
    }
    return source + "};\n\n} // namespace kolvain\n";
}

bool WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

} // namespace

// kolvain-icon OUTDIR [SOURCE]: writes OUTDIR/kolvain.svg, OUTDIR/kolvain-SIZE.png and
// OUTDIR/kolvain.ico (the same PNGs in one icon, for the Windows build), the web page's
// OUTDIR/kolvain-192.png, kolvain-512.png and kolvain-maskable-512.png, and with SOURCE the game's own copy of the icon as a C++ source file.
int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kolvain-icon OUTDIR [SOURCE]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string svg = Svg();
    bool ok = WriteFile(dir + "/kolvain.svg", svg.data(), svg.size());
    std::vector<std::pair<int, std::vector<std::uint8_t>>> images;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        PixelBuffer buffer(size, size);
        Draw(buffer, size);
        const std::vector<std::uint8_t> png = Png(buffer);
        ok = WriteFile(dir + "/kolvain-" + std::to_string(size) + ".png", png.data(), png.size()) && ok;
        images.emplace_back(size, png);
    }
    const std::vector<std::uint8_t> ico = Ico(images);
    ok = WriteFile(dir + "/kolvain.ico", ico.data(), ico.size()) && ok;
    for (int size : {192, 512}) {
        PixelBuffer buffer(size, size);
        Draw(buffer, size);
        const std::vector<std::uint8_t> png = Png(buffer, PngData::Compressed);
        ok = WriteFile(dir + "/kolvain-" + std::to_string(size) + ".png", png.data(), png.size()) && ok;
    }
    {
        PixelBuffer buffer(512, 512);
        DrawMaskable(buffer, 512);
        const std::vector<std::uint8_t> png = Png(buffer, PngData::Compressed);
        ok = WriteFile(dir + "/kolvain-maskable-512.png", png.data(), png.size()) && ok;
    }
    if (argc == 3) {
        PixelBuffer buffer(GameIconSize, GameIconSize);
        Draw(buffer, GameIconSize);
        const std::string source = PixelSource(buffer);
        if (!WriteFile(argv[2], source.data(), source.size())) {
            std::fprintf(stderr, "kolvain-icon: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "kolvain-icon: cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
