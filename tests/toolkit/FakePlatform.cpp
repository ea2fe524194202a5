// The stand-in window system: a queue, remembered pictures and boxes for letters.
#include "FakePlatform.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/Exception.h"
#include "platform/Audio.h"
#include "platform/Text.h"

namespace kolvain {

namespace {

class LateTrack;

struct Display {
    std::deque<platform::Event> queue;
    std::map<std::uint32_t, fake::WindowState> windows;
    std::uint32_t lastId = 0;
    int desktopPixelsPerInch = 0;
    platform::Room room;
    bool finger = false;
    fake::RoomQuestion roomAsked;
    // Set by the application as it is made, so kept across Reset.
    platform::IdleHandler idle;
    std::vector<platform::FontFamily> preparedFonts;
    bool opened = false;
    int textCacheReleases = 0;
    bool lateTracks = false;
    std::vector<LateTrack*> tracks; // open, oldest first
};

Display& TheDisplay()
{
    static Display display;
    return display;
}

// A track whose file comes late: open while it comes, and failed when the test says so.
class LateTrack final : public platform::AudioTrack {
public:
    explicit LateTrack(std::string path) : Path(std::move(path)) { TheDisplay().tracks.push_back(this); }
    ~LateTrack() override { std::erase(TheDisplay().tracks, this); }
    LateTrack(const LateTrack&) = delete;
    LateTrack& operator=(const LateTrack&) = delete;

    void Play() override { playing_ = true; }
    void Stop() noexcept override { playing_ = false; }
    platform::TrackMode Mode() const noexcept override
    {
        if (failed_)
            return platform::TrackMode::NotOpen;
        return playing_ ? platform::TrackMode::Playing : platform::TrackMode::Stopped;
    }
    std::optional<std::string> TakeFailure() override { return std::exchange(why_, std::nullopt); }

    void Fail(const std::string& why)
    {
        failed_ = true;
        why_ = "Cannot open \"" + Path + "\": " + why;
    }

    const std::string Path;

private:
    bool playing_ = false;
    bool failed_ = false;
    std::optional<std::string> why_;
};

// The characters of UTF-8 text, one per code point, as line breaks and others.
std::vector<std::vector<bool>> Lines(const std::string& text, int perLine)
{
    std::vector<std::vector<bool>> lines(1); // true: a visible character
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) {
            continue; // the rest of a code point
        }
        if (byte == '\n') {
            lines.emplace_back();
            continue;
        }
        if (perLine > 0 && static_cast<int>(lines.back().size()) >= perLine) {
            lines.emplace_back();
        }
        lines.back().push_back(byte != ' ');
    }
    return lines;
}

} // namespace

namespace fake {

void Push(const platform::Event& event)
{
    TheDisplay().queue.push_back(event);
}

void PushKey(int virtualKey)
{
    Push({platform::Event::Type::KeyDown, 0, virtualKey});
}

void PushMouse(std::uint32_t window, platform::Event::Type type, int x, int y)
{
    Push({type, window, 0, x, y});
}

void PushClick(std::uint32_t window, int x, int y)
{
    PushMouse(window, platform::Event::Type::MouseDown, x, y);
    PushMouse(window, platform::Event::Type::MouseUp, x, y);
}

void PushClose(std::uint32_t window)
{
    Push({platform::Event::Type::Close, window});
}

void Reset()
{
    TheDisplay().queue.clear();
    TheDisplay().windows.clear();
    TheDisplay().desktopPixelsPerInch = 0;
    TheDisplay().room = {};
    TheDisplay().finger = false;
    TheDisplay().roomAsked = {};
    TheDisplay().preparedFonts.clear();
    TheDisplay().opened = false;
    TheDisplay().lateTracks = false;
}

void TracksComeLate(bool late)
{
    TheDisplay().lateTracks = late;
}

bool FailLate(const std::string& path, const std::string& why)
{
    auto& tracks = TheDisplay().tracks;
    const auto newest = std::find_if(tracks.rbegin(), tracks.rend(), [&](const LateTrack* t) { return t->Path == path; });
    if (newest == tracks.rend())
        return false;
    (*newest)->Fail(why);
    Push({platform::Event::Type::TrackFailed});
    return true;
}

void MovePixels(std::uint32_t id)
{
    WindowState& state = TheDisplay().windows.at(id);
    PixelBuffer moved(state.Picture.Width(), state.Picture.Height()); // the old memory is freed
    state.Picture = std::move(moved);
}

void ClearPresented(std::uint32_t id)
{
    TheDisplay().windows.at(id).Presented.clear();
}

void StopLending(std::uint32_t id)
{
    TheDisplay().windows.at(id).Lends = false;
}

void SetDesktopPixelsPerInch(int ppi)
{
    TheDisplay().desktopPixelsPerInch = ppi;
}

void SetRoom(platform::Room room)
{
    TheDisplay().room = room;
}

void SetFinger(bool finger)
{
    TheDisplay().finger = finger;
}

const RoomQuestion& RoomAsked()
{
    return TheDisplay().roomAsked;
}

std::optional<platform::Millis> RunIdle()
{
    // A copy: the handler may replace itself.
    const platform::IdleHandler idle = TheDisplay().idle;
    return idle ? idle() : std::nullopt;
}

const std::vector<platform::FontFamily>& PreparedFonts()
{
    return TheDisplay().preparedFonts;
}

int TextCacheReleases()
{
    return TheDisplay().textCacheReleases;
}

const WindowState* Window(std::uint32_t id)
{
    const auto found = TheDisplay().windows.find(id);
    return found == TheDisplay().windows.end() ? nullptr : &found->second;
}

int GlyphWidth(int pixels)
{
    return std::max(2, pixels * 3 / 5);
}

} // namespace fake

namespace platform {

Millis Now() noexcept
{
    using namespace std::chrono;
    return static_cast<Millis>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void OpenDisplay()
{
    TheDisplay().opened = true;
}

void CloseDisplay() noexcept
{
    TheDisplay().opened = false;
}

void SetIdleHandler(IdleHandler handler)
{
    TheDisplay().idle = std::move(handler);
}

int DesktopPixelsPerInch() noexcept
{
    return TheDisplay().desktopPixelsPerInch;
}

bool PointerIsFinger() noexcept
{
    return TheDisplay().finger;
}

bool WaitEvent(Event& event, std::optional<Millis> timeout)
{
    Display& display = TheDisplay();
    if (display.queue.empty()) {
        // Nothing will ever come without a timer to wait for: the tests always have one.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeout.value_or(0)));
        return false;
    }
    event = display.queue.front();
    display.queue.pop_front();
    return true;
}

struct NativeWindow::Impl {
    std::uint32_t Id = 0;
};

NativeWindow::NativeWindow(const Options& options) : impl_(std::make_unique<Impl>())
{
    Display& display = TheDisplay();
    impl_->Id = ++display.lastId;
    fake::WindowState& state = display.windows[impl_->Id];
    state.Title = options.Title;
    state.Owner = options.Owner != nullptr ? options.Owner->Id() : 0;
    state.HasIcon = options.Icon != nullptr;
    state.Picture.Resize(options.Width, options.Height);
}

NativeWindow::~NativeWindow()
{
    TheDisplay().windows.erase(impl_->Id);
}

std::uint32_t NativeWindow::Id() const noexcept
{
    return impl_->Id;
}

void NativeWindow::Show(const PixelBuffer& picture)
{
    TheDisplay().windows[impl_->Id].Visible = true;
    Present(picture, {0, 0, picture.Width(), picture.Height()});
}

void NativeWindow::Minimize()
{
    TheDisplay().windows[impl_->Id].Minimized = true;
}

void NativeWindow::Restore()
{
    fake::WindowState& state = TheDisplay().windows[impl_->Id];
    state.Minimized = false;
    ++state.Restores;
}

void NativeWindow::Present(const PixelBuffer& picture, std::span<const TRect> parts)
{
    fake::WindowState& state = TheDisplay().windows[impl_->Id];
    ++state.Presents;
    for (const TRect r : parts) {
        state.Presented.push_back(r);
        PixelBuffer& shown = state.Picture;
        if (picture.Data() != shown.Data()) {
            Blit(shown, 0, 0, picture, r);
        }
    }
}

void NativeWindow::Resize(int width, int height)
{
    // New memory, as a window system's resize gives: the old picture is gone.
    TheDisplay().windows[impl_->Id].Picture = PixelBuffer(width, height);
}

Room NativeWindow::MainRoom(const NativeWindow* window, int pixelsPerInch) noexcept
{
    fake::RoomQuestion& asked = TheDisplay().roomAsked;
    asked.Window = window != nullptr ? window->Id() : 0;
    asked.PixelsPerInch = pixelsPerInch;
    ++asked.Times;
    return TheDisplay().room;
}

std::uint32_t* NativeWindow::Pixels() noexcept
{
    fake::WindowState& state = TheDisplay().windows[impl_->Id];
    return state.Lends ? state.Picture.Data() : nullptr;
}

TextImage RenderText(const FontFamily&, int pixels, const std::string& text, int wrapWidth)
{
    // Every visible character an outlined box in a cell of its own.
    const int cellWidth = fake::GlyphWidth(pixels);
    const int lineHeight = pixels + pixels / 5 + 1;
    TextImage image;
    image.Height = lineHeight;
    if (text.empty()) {
        return image;
    }
    const auto lines = Lines(text, wrapWidth > 0 ? std::max(1, wrapWidth / cellWidth) : 0);
    std::size_t longest = 0;
    for (const auto& line : lines) {
        longest = std::max(longest, line.size());
    }
    image.Width = static_cast<int>(longest) * cellWidth;
    image.Height = static_cast<int>(lines.size()) * lineHeight;
    image.Alpha.assign(static_cast<std::size_t>(image.Width) * image.Height, 0);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        for (std::size_t col = 0; col < lines[row].size(); ++col) {
            if (!lines[row][col]) {
                continue;
            }
            const int left = static_cast<int>(col) * cellWidth + 1;
            const int right = left + cellWidth - 3;
            const int top = static_cast<int>(row) * lineHeight + 2;
            const int bottom = top + pixels - 2;
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x) {
                    if (y == top || y == bottom || x == left || x == right) {
                        image.Alpha[static_cast<std::size_t>(y) * image.Width + x] = 255;
                    }
                }
            }
        }
    }
    return image;
}

void PrepareFonts(const std::vector<FontFamily>& families)
{
    // Asked for ahead of the display, as the contract says, or the program is wrong.
    if (TheDisplay().opened) {
        throw std::logic_error("fonts prepared after the display opened");
    }
    auto& prepared = TheDisplay().preparedFonts;
    prepared.insert(prepared.end(), families.begin(), families.end());
}

void ReleaseTextCaches() noexcept
{
    ++TheDisplay().textCacheReleases;
}

// No sound on the stand-in display: a track cannot open, unless the test has it come late;
// effects play nothing.
std::unique_ptr<AudioTrack> OpenTrack(const std::string& path)
{
    if (TheDisplay().lateTracks)
        return std::make_unique<LateTrack>(path);
    throw Exception("Cannot open \"" + path + "\": no sound device (a stand-in display)");
}

void PlaySoundFile(const std::string&) {}

void PreloadSoundFile(const std::string&) {}

void CloseAudio() noexcept {}

} // namespace platform

} // namespace kolvain
