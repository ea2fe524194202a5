// The shared fixture: scratch directory, the loop run until a condition holds, boxes answered.
#include "AppTest.h"

#include <filesystem>
#include <random>

namespace kolvain {

AppTest::AppTest()
{
    namespace fs = std::filesystem;
    std::error_code error;
    oldDir_ = fs::current_path(error).string();
    // A folder of our own, made anew (not one that another test left or made meanwhile).
    std::random_device entropy;
    const fs::path temp = fs::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && workDir_.empty(); ++attempt) {
        const fs::path dir = temp / ("kolvain-window-" + std::to_string(entropy()));
        if (fs::create_directory(dir, error))
            workDir_ = dir.string();
    }
    // No res folder here: every music step fails, as it does where the files are missing.
    if (workDir_.empty() || (fs::current_path(workDir_, error), error)) {
        ADD_FAILURE() << "no scratch directory";
    }
}

AppTest::~AppTest()
{
    std::error_code error;
    std::filesystem::current_path(oldDir_, error);
    if (error) {
        ADD_FAILURE() << "cannot return to " << oldDir_;
    }
    std::filesystem::remove_all(workDir_, error);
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
