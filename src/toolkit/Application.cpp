// Start-up of the display, the message loop, timers, modal boxes and the exception display.
#include "toolkit/Application.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "toolkit/Draw.h"
#include "toolkit/Exception.h"
#include "toolkit/Font.h"
#include "toolkit/Keys.h"
#include "toolkit/MediaPlayer.h"
#include "toolkit/NativeWindow.h"
#include "toolkit/X11Errors.h"

namespace kolvain {

namespace {

std::string NameWithoutExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

int DisplayPixelsPerInch()
{
    constexpr int Least = 120; // 1.25: the smallest scale at which the whole board shows
    constexpr int Most = 240;
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || !(dpi >= 96.0f && dpi <= 480.0f)) {
        return Least; // no or implausible figure from the display
    }
    return std::clamp(static_cast<int>(std::lround(dpi)), Least, Most);
}

// Two costs of opening the display that buy this game nothing; a user's own
// settings still win. Xlib parses the locale's compose table (thousands of lines)
// for text input, and the game reads arrow keys with text input stopped. Without
// a session bus, D-Bus would start one (a fork and an exec) for the screen saver
// and input method services, and the game uses neither.
void SkipUnusedDesktopServices()
{
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

} // namespace

// A box being answered, and where it is shown: over a visible form, or in a
// window of its own while there is none yet.
struct TApplication::Modal {
    TMessageBox Box;
    TForm* Host = nullptr;
    std::unique_ptr<NativeWindow> Window;
    int X = 0;
    int Y = 0;

    std::uint32_t WindowId() const noexcept { return Host != nullptr ? Host->WindowId() : Window->Id(); }
};

// The translation of window-system events into calls on forms and boxes.
struct TApplication::Events {
    static void Dispatch(TApplication& app, const SDL_Event& event)
    {
        Modal* modal = app.modal_.empty() ? nullptr : app.modal_.back();
        TForm* form = app.mainForm_;
        switch (event.type) {
        case SDL_QUIT:
            app.Terminate();
            break;
        case SDL_WINDOWEVENT:
            Window(app, event.window);
            break;
        case SDL_KEYDOWN: {
            const int key = VirtualKeyFromSdl(event.key.keysym.sym);
            if (modal != nullptr) {
                modal->Box.KeyDown(key);
            } else if (form != nullptr) {
                app.Protect([&] { form->KeyDown(key); });
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                Mouse(app, event.type, event.button.windowID, event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            Mouse(app, event.type, event.motion.windowID, event.motion.x, event.motion.y);
            break;
        default:
            break;
        }
    }

    static void Window(TApplication& app, const SDL_WindowEvent& event)
    {
        for (Modal* modal : app.modal_) {
            if (modal->Window != nullptr && modal->Window->Id() == event.windowID) {
                if (event.event == SDL_WINDOWEVENT_EXPOSED) {
                    modal->Window->Present(modal->Box.Image(), {0, 0, modal->Box.Image().Width(), modal->Box.Image().Height()});
                } else if (event.event == SDL_WINDOWEVENT_CLOSE) {
                    modal->Box.Close();
                }
                return;
            }
        }
        TForm* form = app.mainForm_;
        if (form == nullptr || form->WindowId() != event.windowID) {
            return;
        }
        if (event.event == SDL_WINDOWEVENT_EXPOSED) {
            form->Exposed();
        } else if (event.event == SDL_WINDOWEVENT_CLOSE && app.modal_.empty()) {
            // The title bar's close button does what the form's own way out does.
            app.Protect([&] { form->Close(); });
        }
    }

    static void Mouse(TApplication& app, Uint32 type, Uint32 windowId, int x, int y)
    {
        if (!app.modal_.empty()) {
            Modal& modal = *app.modal_.back();
            if (modal.WindowId() != windowId) {
                return;
            }
            const int bx = x - modal.X;
            const int by = y - modal.Y;
            if (type == SDL_MOUSEBUTTONDOWN) {
                modal.Box.MouseDown(bx, by);
            } else if (type == SDL_MOUSEBUTTONUP) {
                modal.Box.MouseUp(bx, by);
            } else {
                modal.Box.MouseMove(bx, by);
            }
            return;
        }
        TForm* form = app.mainForm_;
        if (form == nullptr || form->WindowId() != windowId) {
            return;
        }
        app.Protect([&] {
            if (type == SDL_MOUSEBUTTONDOWN) {
                form->MouseDown(x, y);
            } else if (type == SDL_MOUSEBUTTONUP) {
                form->MouseUp(x, y);
            } else {
                form->MouseMove(x, y);
            }
        });
    }
};

TApplication::TApplication() : timers_([] { return static_cast<Millis>(SDL_GetTicks64()); }) {}

TApplication::~TApplication()
{
    forms_.clear(); // the windows and the media player with them
    CloseAudio();
    ReleaseFonts();
    if (initialized_) {
        SDL_Quit();
    }
}

void TApplication::Initialize(const std::string& executablePath)
{
    Title = NameWithoutExtension(executablePath);
    // The widgets' family in both weights, found while the display opens.
    const std::string family = TFont{}.Name;
    PrefetchFonts({{family, false}, {family, true}});
    // A desktop window or nothing: never an invisible offscreen display, and no
    // probing of Wayland without a compositor (its library complains on stderr).
    // The environment's SDL_VIDEODRIVER still wins, as the tests' dummy driver needs.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") != nullptr ? "x11,wayland" : "x11");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A desktop game that waits for keys: the screen saver may come as it would anyway.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Closing the window is the form's business, not an end of the program by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    TolerateStaleWakeups();
    SkipUnusedDesktopServices();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        throw Exception(std::string("cannot open a display (") + SDL_GetError() + ")");
    }
    initialized_ = true;
    PrepareAudio();
    SDL_StopTextInput(); // arrow keys only: no input method in the way
    pixelsPerInch_ = DisplayPixelsPerInch();
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm& adopted = *form;
    forms_.push_back(std::move(form));
    if (mainForm_ == nullptr) {
        mainForm_ = &adopted;
    }
    if (adopted.OnCreate) {
        Protect(adopted.OnCreate);
    }
}

void TApplication::Run()
{
    if (mainForm_ != nullptr) {
        mainForm_->Show();
    }
    while (!terminated_) {
        HandleMessage();
    }
}

void TApplication::HandleMessage()
{
    const Millis now = timers_.Now();
    const std::optional<Millis> next = timers_.NextDeadline();
    SDL_Event event;
    int got = 0;
    if (next) {
        const Millis wait = *next > now ? *next - now : 0;
        got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<Millis>(wait, INT_MAX)));
    } else {
        got = SDL_WaitEvent(&event);
    }
    if (got != 0) {
        Events::Dispatch(*this, event);
    }
    FireTimers();
}

void TApplication::FireTimers()
{
    const Millis now = timers_.Now();
    while (!terminated_) {
        TTimer* due = timers_.TakeDue(now);
        if (due == nullptr) {
            break;
        }
        Protect([due] { due->Fire(); });
    }
}

void TApplication::FormClosed(TForm& form)
{
    if (&form == mainForm_) {
        Terminate();
    }
}

TMessageBox* TApplication::ActiveBox() const noexcept
{
    return modal_.empty() ? nullptr : &modal_.back()->Box;
}

void TApplication::MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon)
{
    TForm* host = mainForm_ != nullptr && mainForm_->Visible() ? mainForm_ : nullptr;
    Modal modal{TMessageBox(text, caption, icon, pixelsPerInch_, host != nullptr), host, nullptr, 0, 0};
    const PixelBuffer& image = modal.Box.Image();
    if (host != nullptr) {
        modal.X = std::max(0, (host->ClientWidth() - image.Width()) / 2);
        modal.Y = std::max(0, (host->ClientHeight() - image.Height()) / 2);
        modal.Box.OnChange = [&modal](TRect r) { modal.Host->Redraw(Offset(r, modal.X, modal.Y)); };
        host->PushOverlay(image, modal.X, modal.Y);
    } else {
        modal.Window = std::make_unique<NativeWindow>(caption, image.Width(), image.Height(), true);
        modal.Box.OnChange = [&modal](TRect r) { modal.Window->Present(modal.Box.Image(), r); };
        modal.Window->Show(image);
    }
    modal_.push_back(&modal);
    while (!modal.Box.Closed() && !terminated_) {
        HandleMessage();
    }
    modal_.erase(std::find(modal_.begin(), modal_.end(), &modal));
    if (host != nullptr) {
        host->PopOverlay();
    }
}

void TApplication::ShowException(const std::exception& error)
{
    const std::string text = ExceptionText(error.what());
    if (initialized_ && !terminated_) {
        try {
            MessageBox(text, Title, TMsgIcon::Error);
            return;
        } catch (const std::exception&) {
            // No box can be shown: fall through to the terminal.
        }
    }
    std::fprintf(stderr, "%s: %s\n", Title.empty() ? "kolvain" : Title.c_str(), text.c_str());
}

} // namespace kolvain
