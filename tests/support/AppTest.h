// A fresh application per test in an empty working directory, the loop run until a condition
// holds, and a player who answers message boxes: shared by the toolkit's and the window's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/SpeedButton.h"

namespace kolvain {

class AppTest : public ::testing::Test {
protected:
    // Makes and enters the scratch directory; the subclass initializes the application.
    AppTest();
    ~AppTest() override;

    // Handles messages until done() holds; false when limit ms pass first.
    bool RunUntil(const std::function<bool()>& done, Millis limit = 3000);
    void RunFor(Millis ms);

    std::string workDir_;
    std::string oldDir_;
    TApplication app;
};

// A fixture over Base (an AppTest) whose main form has one speed button that
// counts its clicks, and keeps the keys the form gets.
template <class Base>
class InputFormTest : public Base {
protected:
    InputFormTest()
    {
        form.SetClientSize(200, 150);
        button.SetParent(form);
        button.SetBounds(10, 10, 80, 40);
        button.SetCaption("Başlat");
        button.OnClick = [this] { ++clicks; };
        form.OnKeyDown = [this](int key) { keys.push_back(key); };
    }

    TForm& form = this->app.template CreateForm<TForm>();
    TSpeedButton button;
    int clicks = 0;
    std::vector<int> keys;
};

// Answers each modal box after it has been up for a while, as a player would,
// and remembers what the boxes said and what happened behind them.
class BoxAnswerer {
public:
    struct Shown {
        std::string Text;
        std::string Caption;
        TMsgIcon Icon;
        bool FormVisible; // whether the main form was on screen when the box came up
    };

    // Answers with answer() (a key sent the way the test's display takes it)
    // after the box has been up for at least upMs.
    BoxAnswerer(TApplication& app, Millis upMs, std::function<void()> answer);

    std::vector<Shown> Boxes;
    Millis UpMs; // how long a box stays up before the answer
    // Called on each poll while a box is up, from inside its modal loop.
    std::function<void(TMessageBox&)> WhileUp;

private:
    TApplication& app_;
    TTimer poll_;
    std::function<void()> answer_;
    const TMessageBox* current_ = nullptr;
    Millis since_ = 0;
    bool answered_ = false;
};

} // namespace kolvain
