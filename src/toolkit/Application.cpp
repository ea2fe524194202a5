// The message loop, timers, modal boxes and the exception display.
#include "toolkit/Application.h"

#include <algorithm>
#include <cstdio>

#include "base/Exception.h"
#include "canvas/Draw.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Text.h"
#include "toolkit/MediaPlayer.h"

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

} // namespace

// The window system's events as calls on forms and boxes.
struct TApplication::Events {
    static void Dispatch(TApplication& app, const platform::Event& event)
    {
        using Type = platform::Event::Type;
        TMessageBox* box = app.ActiveBox();
        TForm* form = app.FormOfWindow(event.window);
        switch (event.type) {
        case Type::Quit:
            app.Terminate();
            break;
        case Type::Exposed:
            if (form != nullptr) {
                form->Exposed();
            }
            break;
        case Type::Hidden:
            // A box goes and comes with the main window: minimised alone (some managers
            // let that be asked from outside), it would leave the game on screen and deaf.
            if (form != nullptr) {
                form->Hidden();
                if (form == box && app.mainForm_ != nullptr && app.mainForm_->OnScreen()) {
                    app.mainForm_->Minimize();
                }
            }
            break;
        case Type::Shown:
            if (form != nullptr) {
                form->Shown();
                if (form == app.mainForm_ && box != nullptr && !box->OnScreen()) {
                    box->Restore();
                }
            }
            break;
        case Type::Close:
            // The title bar's close button does what the form's own way out
            // does. While a box is up the box can be closed, and the main
            // window too: that ends the program as Exit would, box and all.
            if (form != nullptr && (box == nullptr || form == box || form == app.mainForm_)) {
                app.Protect([form] { form->Close(); });
            }
            break;
        case Type::Destroyed:
            // Nothing to ask: the main window gone ends the program as Exit
            // does, a box gone is answered.
            if (form == app.mainForm_) {
                app.Terminate();
            } else if (form != nullptr) {
                app.Protect([form] { form->Close(); });
            }
            break;
        case Type::KeyDown:
            // A box takes every key while it is up, whichever window has the focus.
            if (TForm* target = box != nullptr ? box : app.mainForm_) {
                app.Protect([&] { target->KeyDown(event.key); });
            }
            break;
        case Type::MouseDown:
        case Type::MouseUp:
        case Type::MouseMove:
            if (form != nullptr && (box == nullptr || form == box)) {
                app.Protect([&] { Mouse(*form, event); });
            }
            break;
        case Type::ScaleChanged:
            if (form != nullptr) {
                app.Protect([&] { form->ChangeScale(event.pixelsPerInch); });
            }
            break;
        case Type::RoomChanged:
            // The room is the main window's: boxes open over it, at its scale.
            if (TForm* main = app.mainForm_) {
                app.Protect([main] { main->Fit(); });
            }
            break;
        case Type::TrackFailed:
            // A file that came late is no track after all: its box, as its open's would
            // have been, shown from here whatever handler opened it.
            for (TMediaPlayer* player : TMediaPlayer::Players()) {
                app.Protect([player] {
                    if (TMediaPlayer::Alive(player)) {
                        player->RaiseLateFailure();
                    }
                });
            }
            break;
        }
    }

    static void Mouse(TForm& form, const platform::Event& event)
    {
        using Type = platform::Event::Type;
        if (event.type == Type::MouseDown) {
            form.MouseDown(event.x, event.y);
        } else if (event.type == Type::MouseUp) {
            form.MouseUp(event.x, event.y);
        } else {
            form.MouseMove(event.x, event.y);
        }
    }
};

TApplication::TApplication() : timers_([] { return platform::Now(); })
{
    platform::SetIdleHandler([this] { return RunDue(); });
}

TApplication::~TApplication()
{
    platform::SetIdleHandler({});
    forms_.clear(); // the windows and the media player with them
    platform::CloseAudio();
    platform::CloseDisplay();
}

void TApplication::Initialize(const std::string& executablePath)
{
    Title = NameWithoutExtension(executablePath);
    // The widgets' family in both weights, found while the display opens.
    platform::PrepareFonts({{WidgetFontName, false}, {WidgetFontName, true}});
    platform::OpenDisplay();
    initialized_ = true;
    displayPixelsPerInch_ = platform::DesktopPixelsPerInch();
    const FormScale scale = ScaleFor(displayPixelsPerInch_);
    pixelsPerInch_ = scale.PixelsPerInch;
    zoom_ = scale.Zoom;
}

int TApplication::ScaleQuarters(int desktopPixelsPerInch) noexcept
{
    if (desktopPixelsPerInch <= 0) {
        return 4; // nothing tells: unscaled
    }
    return std::clamp((desktopPixelsPerInch + 12) / 24, 4, 16);
}

TApplication::FormScale TApplication::ScaleOfQuarters(int quarters) noexcept
{
    quarters = std::clamp(quarters, SmallestQuarters, LargestQuarters);
    if (quarters % 4 == 0) {
        return {UsualPixelsPerInch, quarters / 4};
    }
    return {UsualPixelsPerInch * quarters / 4, 1};
}

TApplication::FormScale TApplication::ScaleFor(int desktopPixelsPerInch) noexcept
{
    return ScaleOfQuarters(ScaleQuarters(desktopPixelsPerInch));
}

int TApplication::FitQuarters(int desktopPixelsPerInch, const platform::Room& room, bool finger,
                              const std::function<ClientSize(int quarters)>& clientAt)
{
    const int own = ScaleQuarters(desktopPixelsPerInch);
    if (room.Width <= 0 || room.Height <= 0) {
        return own;
    }
    const bool fill = finger || room.Whole;
    // Sizes grow with the step, so the first that fits from the top is the largest that does.
    for (int quarters = fill ? LargestQuarters : own; quarters > SmallestQuarters; --quarters) {
        const ClientSize size = clientAt(quarters);
        if (size.Width <= room.Width && size.Height <= room.Height) {
            return quarters;
        }
    }
    return SmallestQuarters;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm& adopted = *form;
    forms_.push_back(std::move(form));
    if (mainForm_ == nullptr) {
        mainForm_ = &adopted;
        Protect([&adopted] { adopted.Fit(); });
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
    std::optional<Millis> wait;
    if (next) {
        wait = *next > now ? *next - now : 0;
    }
    platform::ReleaseTextCaches();
    platform::Event event;
    if (platform::WaitEvent(event, wait)) {
        Events::Dispatch(*this, event);
    }
    FireTimers();
}

std::optional<Millis> TApplication::RunDue()
{
    FireTimers();
    const std::optional<Millis> next = timers_.NextDeadline();
    if (!next) {
        return std::nullopt;
    }
    const Millis now = timers_.Now();
    return *next > now ? *next - now : 0;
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

void TApplication::FormShown(TForm& form)
{
    shown_.push_back(&form);
}

void TApplication::FormHidden(TForm& form) noexcept
{
    std::erase(shown_, &form);
}

void TApplication::FormScaled(TForm& form) noexcept
{
    // Boxes open over the main window, on its display, and so at its scale.
    if (&form == mainForm_) {
        pixelsPerInch_ = form.PixelsPerInch();
        zoom_ = form.Zoom();
        displayPixelsPerInch_ = form.DisplayPixelsPerInch();
    }
}

TForm* TApplication::FormOfWindow(std::uint32_t windowId) const noexcept
{
    for (TForm* form : shown_) {
        if (form->WindowId() == windowId) {
            return form;
        }
    }
    return nullptr;
}

TMessageBox* TApplication::ActiveBox() const noexcept
{
    return modal_.empty() ? nullptr : modal_.back();
}

void TApplication::MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon)
{
    TMessageBox box(*this, text, caption, icon);
    box.PopupParent = mainForm_ != nullptr && mainForm_->Visible() ? mainForm_ : nullptr;
    box.Show();
    modal_.push_back(&box);
    while (!box.Closed() && !terminated_) {
        HandleMessage();
    }
    std::erase(modal_, &box);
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
