// The modal message box: a small window of its own with the message, an optional error icon and OK.
#pragma once

#include <string>

#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/PaintBox.h"
#include "toolkit/SpeedButton.h"

namespace kolvain {

enum class TMsgIcon { None, Error };

// An exception's message as the error box shows it: a full stop is added when
// the last character sorts after '.', so "x" and "x)" get one, "x." and "x!" do not.
std::string ExceptionText(const std::string& message);

class TMessageBox : public TForm {
public:
    // Laid out at the application's scale, or at pixelsPerInch when given. The
    // caption is the window's title.
    TMessageBox(TApplication& application, const std::string& text, const std::string& caption, TMsgIcon icon,
                int pixelsPerInch = 0);

    const std::string& Text() const noexcept { return Message.Caption(); }
    TMsgIcon Icon() const noexcept { return icon_; }
    bool Closed() const noexcept { return closed_; }
    // Answers the box; the modal loop then takes it down.
    void Close() override { closed_ = true; }

    TPaintBox IconBox; // empty without the error icon
    TLabel Message;
    TSpeedButton OkButton;

private:
    void LayOut() override;
    void BoxKeyDown(int key);
    void PaintIcon();

    TMsgIcon icon_;
    std::string text_;
    bool closed_ = false;
};

} // namespace kolvain
