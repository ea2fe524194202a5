// The window test fixture: scratch directory, SDL set up and torn down, input pushed as events.
#include "WindowTest.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace kolvain {

// The order matters: the drivers are chosen and the directory entered before Initialize, so the
// application starts with both in place.
WindowTest::WindowTest()
{
    char cwd[PATH_MAX];
    oldDir_ = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    // mkdtemp replaces the X's in the buffer itself, so afterwards pattern holds the real
    // directory name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kolvain-window-XXXXXX").string();
    workDir_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
    // Never a real display or sound card, whatever the environment says.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // No res folder here: every music step fails, as it does where the files are missing.
    if (workDir_.empty() || chdir(workDir_.c_str()) != 0) {
        // Google Test's fatal assertions cannot be used in a constructor, so the failure is
        // recorded and construction goes on.
        ADD_FAILURE() << "no scratch directory";
    }
    app.Initialize("/usr/games/kolvain.bin");
}

// Leaves the scratch directory before deleting it. The error_code overload keeps a failed delete
// from throwing out of the destructor.
WindowTest::~WindowTest()
{
    if (chdir(oldDir_.c_str()) != 0) {
        ADD_FAILURE() << "cannot return to " << oldDir_;
    }
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

// The condition is tested before the first message, so one that already holds returns at once. The
// limit is looked at only between messages: a handler that runs a modal loop can overstay it.
bool WindowTest::RunUntil(const std::function<bool()>& done, Millis limit)
{
    const Millis end = app.Timers().Now() + limit;
    TTimer wake(app.Timers()); // HandleMessage waits no longer than this
    wake.SetInterval(5);
    wake.SetOnTimer([] {});
    while (!done()) {
        if (app.Timers().Now() >= end) {
            return false;
        }
        app.HandleMessage();
    }
    return true;
}

void WindowTest::RunFor(Millis ms)
{
    const Millis end = app.Timers().Now() + ms;
    // The limit lies a second beyond the wanted time, so the condition normally ends the wait: for
    // 200 ms the limit is 1200.
    RunUntil([&] { return app.Timers().Now() >= end; }, ms + 1000);
}

void PushKey(SDL_Keycode key, bool repeat)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

// SDL_Event is a union, and motion and button events lay out their coordinates differently, so
// only the member that matches the type is filled.
void PushMouse(const TForm& form, Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = form.WindowId();
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = form.WindowId();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void PushClick(const TForm& form, int x, int y)
{
    // Both events are queued before either is handled, in the order a real click has.
    PushMouse(form, SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(form, SDL_MOUSEBUTTONUP, x, y);
}

BoxAnswerer::BoxAnswerer(TApplication& app, Millis upMs, SDL_Keycode answer)
    : UpMs(upMs), app_(app), poll_(app.Timers()), answer_(answer)
{
    poll_.SetInterval(2);
    // The handler keeps a pointer to this object, so the answerer must stay at one address while
    // the timer runs.
    poll_.SetOnTimer([this] {
        TMessageBox* box = app_.ActiveBox();
        if (box == nullptr) {
            // Forgetting the box lets a later one count as new even if it is built at the same
            // address.
            current_ = nullptr;
            return;
        }
        const Millis now = app_.Timers().Now();
        if (box != current_) {
            current_ = box;
            since_ = now;
            answered_ = false;
            const TForm* form = app_.MainForm();
            Boxes.push_back({box->Text(), box->Caption, box->Icon(), form != nullptr && form->Visible()});
        }
        if (WhileUp) {
            WhileUp(*box);
        }
        // One key per box, since a second could reach whatever comes next. With UpMs 30 and a box
        // first seen at 100, a poll at 128 waits and one at 130 answers.
        if (!answered_ && now - since_ >= UpMs) {
            answered_ = true;
            PushKey(answer_);
        }
    });
}

} // namespace kolvain
