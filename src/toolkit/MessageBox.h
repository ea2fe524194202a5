// The modal message box: its picture, its OK button and the keys that answer it.
#pragma once

#include <functional>
#include <string>

#include "toolkit/Canvas.h"
#include "toolkit/Font.h"

namespace kolvain {

enum class TMsgIcon { None, Error };

// An exception's message as the error box shows it: a full stop is added when
// the last character sorts after '.', so "x" and "x)" get one, "x." and "x!" do not.
std::string ExceptionText(const std::string& message);

class TMessageBox {
public:
    // Lays the box out at the given scale. With a title bar of its own the box
    // can be drawn inside another window; without, a window frame carries the caption.
    TMessageBox(const std::string& text, const std::string& caption, TMsgIcon icon, int pixelsPerInch,
                bool titleBar);

    const std::string& Text() const noexcept { return text_; }
    const std::string& Caption() const noexcept { return caption_; }
    TMsgIcon Icon() const noexcept { return icon_; }
    const PixelBuffer& Image() const noexcept { return image_; }
    // The OK button, in the box's coordinates.
    TRect OkButton() const noexcept { return ok_; }
    bool Closed() const noexcept { return closed_; }
    void Close() noexcept { closed_ = true; }
    // Called after the picture changed, with the changed part.
    std::function<void(TRect)> OnChange;

    // Enter, Space and Escape answer the box; other keys do nothing.
    void KeyDown(int key);
    // The OK button works like any button: pressed while held, answered on release inside.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);

private:
    void PaintButton();

    void Track(int x, int y);

    std::string text_;
    std::string caption_;
    TMsgIcon icon_;
    PixelBuffer image_;
    TRect ok_{0, 0, 0, 0};
    TextImage okText_;
    bool closed_ = false;
    bool held_ = false;
    bool inside_ = false;
};

} // namespace kolvain
