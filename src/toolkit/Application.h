// The application object: the display, the forms, the message loop with its timers and modal boxes.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"
#include "toolkit/Timer.h"

namespace kolvain {

class TApplication {
public:
    TApplication();
    // Closes the forms, the fonts and the display.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Opens the display. The title is the executable's name without its extension.
    // Throws Exception when there is no display to open.
    void Initialize(const std::string& executablePath);
    std::string Title;
    // The program's icon, given to the window system with every window; none while empty.
    PixelBuffer Icon;

    // The scale of a form on an unscaled desktop: 1.25 times the design, the
    // smallest at which the whole board shows.
    static constexpr int UsualPixelsPerInch = 120;
    // The scale new forms are laid out at, times Zoom: the usual scale times the
    // desktop's, where that is not a whole factor (180 at 1.5x), else the usual.
    int PixelsPerInch() const noexcept { return pixelsPerInch_; }
    // The desktop's scale where it is a whole factor (2 on a 2x desktop), else 1.
    // Zoomed forms are enlarged crisp, pixel for pixel.
    int Zoom() const noexcept { return zoom_; }
    // The display's pixels per inch new forms are made for: the desktop's, as the display
    // opened, then that of the main form's display.
    int DisplayPixelsPerInch() const noexcept { return displayPixelsPerInch_; }
    // The layout scale and zoom above for a desktop of this many pixels per inch (0 when
    // nothing tells): the one rule for forms made at start-up and laid out anew later.
    struct FormScale {
        int PixelsPerInch;
        int Zoom;
        bool operator==(const FormScale&) const = default;
    };
    static FormScale ScaleFor(int desktopPixelsPerInch) noexcept;
    // A desktop's scale in quarters (4 is 1x), from its pixels per inch: desktops offer
    // their scales in steps of a quarter (1.25x is 120), and a display's own density, a
    // figure like 101, is taken to the nearest step. 1x to 4x; 1x when nothing tells (0).
    static int ScaleQuarters(int desktopPixelsPerInch) noexcept;
    static constexpr int SmallestQuarters = 4;
    static constexpr int LargestQuarters = 16;
    // The layout scale and zoom of a quarter step: a whole number of 1x steps zooms the usual
    // layout, any other step lays out at 30 pixels per inch a quarter (180 at 1.5x).
    static FormScale ScaleOfQuarters(int quarters) noexcept;

    // The size of a form's client area, in device pixels.
    struct ClientSize {
        int Width;
        int Height;
    };
    // The quarter step the main form is laid out at, the one place that decides it, from the
    // display's pixels per inch, the room the window has there and whether the main pointer
    // is a finger. clientAt(q) lays the form out at step q and gives its size: every step
    // tried is measured so, none guessed from another. The display's own step where the form
    // fits the room there (or nothing tells of a room); else the largest smaller step that
    // fits. Under a finger, or in a room that is the whole screen's, the largest step that
    // fits, above the display's own too. Never below the smallest step: a window too big even
    // there is shown at it, as large as it is.
    static int FitQuarters(int desktopPixelsPerInch, const platform::Room& room, bool finger,
                           const std::function<ClientSize(int quarters)>& clientAt);
    TimerQueue& Timers() noexcept { return timers_; }

    // Creates a form, the first one being the main form, and runs its OnCreate:
    // an exception leaving OnCreate is shown, the rest of it skipped, and the form still made.
    // The main form is fitted to its window's room (TForm::Fit) before OnCreate, so that boxes
    // raised from there open at its scale.
    template <class F>
    F& CreateForm()
    {
        auto form = std::make_unique<F>(*this);
        F& created = *form;
        AdoptForm(std::move(form));
        return created;
    }
    TForm* MainForm() const noexcept { return mainForm_; }

    // Shows the main form and handles messages until it closes.
    void Run();
    // Waits for one event or the next timer deadline, whichever comes first, and
    // handles what is there. Never busy: it sleeps until then.
    void HandleMessage();
    // Fires the timers that are due, painting what they change, and says in how many ms
    // the next one is; none while no timer runs. The window system calls it through the
    // platform's idle handler while a loop of its own keeps HandleMessage from running.
    std::optional<Millis> RunDue();
    void Terminate() noexcept { terminated_ = true; }
    bool Terminated() const noexcept { return terminated_; }
    void FormClosed(TForm& form);
    // Forms report their windows here, so that events find them.
    void FormShown(TForm& form);
    void FormHidden(TForm& form) noexcept;
    // A form laid out anew at another scale: the main form's is the scale of forms made later,
    // and its display theirs.
    void FormScaled(TForm& form) noexcept;

    // Shows a modal box, a window of its own over the main form, and returns when
    // it is answered. Meanwhile the timers go on and the forms ignore the
    // keyboard and the mouse.
    void MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon);
    // The box with the error icon, the application's title and the message with
    // its full stop. Without a display the message goes to standard error, on one line.
    void ShowException(const std::exception& error);
    // The box being answered now; null when none is up.
    TMessageBox* ActiveBox() const noexcept;
    // The shown form whose window has this id; null for none.
    TForm* FormOfWindow(std::uint32_t windowId) const noexcept;

    // Runs a handler; an exception leaving it is shown and the program goes on.
    template <class Action>
    void Protect(Action&& action)
    {
        try {
            action();
        } catch (const std::exception& error) {
            ShowException(error);
        } catch (...) {
            ShowException(std::runtime_error(""));
        }
    }

private:
    struct Events;

    void AdoptForm(std::unique_ptr<TForm> form);
    void FireTimers();

    bool initialized_ = false;
    bool terminated_ = false;
    int pixelsPerInch_ = UsualPixelsPerInch;
    int zoom_ = 1;
    int displayPixelsPerInch_ = 0;
    TimerQueue timers_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> shown_;
    std::vector<TMessageBox*> modal_;
};

} // namespace kolvain
