// The application on the stand-in display: the toolkit tested with no window system at all.
#pragma once

#include "AppTest.h"
#include "FakePlatform.h"
#include "input/VirtualKeys.h"

namespace kolvain {

class ToolkitTest : public AppTest {
protected:
    ToolkitTest()
    {
        fake::Reset();
        app.Initialize("/usr/games/kolvain.bin");
    }
};

inline void PushKey(int virtualKey)
{
    fake::PushKey(virtualKey);
}

inline void PushClick(const TForm& form, int x, int y)
{
    fake::PushClick(form.WindowId(), x, y);
}

inline BoxAnswerer KeyAnswerer(TApplication& app, Millis upMs = 0, int key = VK_RETURN)
{
    return BoxAnswerer(app, upMs, [key] { PushKey(key); });
}

} // namespace kolvain
