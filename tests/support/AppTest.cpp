// The shared fixture: scratch directory, the loop run until a condition holds, boxes answered.
#include "AppTest.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace kolvain {

AppTest::AppTest()
{
    char cwd[PATH_MAX];
    oldDir_ = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    std::string pattern = (std::filesystem::temp_directory_path() / "kolvain-window-XXXXXX").string();
    workDir_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
    // No res folder here: every music step fails, as it does where the files are missing.
    if (workDir_.empty() || chdir(workDir_.c_str()) != 0) {
        ADD_FAILURE() << "no scratch directory";
    }
}

AppTest::~AppTest()
{
    if (chdir(oldDir_.c_str()) != 0) {
        ADD_FAILURE() << "cannot return to " << oldDir_;
    }
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

bool AppTest::RunUntil(const std::function<bool()>& done, Millis limit)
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

void AppTest::RunFor(Millis ms)
{
    const Millis end = app.Timers().Now() + ms;
    RunUntil([&] { return app.Timers().Now() >= end; }, ms + 1000);
}

BoxAnswerer::BoxAnswerer(TApplication& app, Millis upMs, std::function<void()> answer)
    : UpMs(upMs), app_(app), poll_(app.Timers()), answer_(std::move(answer))
{
    poll_.SetInterval(2);
    poll_.SetOnTimer([this] {
        TMessageBox* box = app_.ActiveBox();
        if (box == nullptr) {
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
        if (!answered_ && now - since_ >= UpMs) {
            answered_ = true;
            answer_();
        }
    });
}

} // namespace kolvain
