// A fresh application on the dummy display per test, in an empty working directory, with event helpers.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Application.h"

namespace kolvain {

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Handles messages until done() holds; false when limit ms pass first.
    bool RunUntil(const std::function<bool()>& done, Millis limit = 3000);
    void RunFor(Millis ms);

    std::string workDir_;
    std::string oldDir_;
    TApplication app;
};

// Real input, through the window system's queue: the application reads it as it reads the player's.
void PushKey(SDL_Keycode key, bool repeat = false);
void PushMouse(const TForm& form, Uint32 type, int x, int y);
void PushClick(const TForm& form, int x, int y);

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

    // Answers with the key after the box has been up for at least UpMs.
    BoxAnswerer(TApplication& app, Millis upMs = 0, SDL_Keycode answer = SDLK_RETURN);

    std::vector<Shown> Boxes;
    Millis UpMs; // how long a box stays up before the answer
    // Called on each poll while a box is up, from inside its modal loop.
    std::function<void(TMessageBox&)> WhileUp;

private:
    TApplication& app_;
    TTimer poll_;
    SDL_Keycode answer_;
    const TMessageBox* current_ = nullptr;
    Millis since_ = 0;
    bool answered_ = false;
};

} // namespace kolvain
