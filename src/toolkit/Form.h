// A top-level window: its client area composed off screen from its controls and shown at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "toolkit/Control.h"
#include "toolkit/Font.h"

namespace kolvain {

class TApplication;
namespace platform {
class NativeWindow;
}

class TForm : public TControl {
public:
    // Laid out at the application's scale and zoom, or at pixelsPerInch (and no zoom) when given.
    explicit TForm(TApplication& application, int pixelsPerInch = 0);
    ~TForm() override;

    TApplication& Application() const noexcept { return application_; }

    std::string Caption;
    TFont Font;
    bool StayOnTop = false;
    // The form a dialog belongs to: its window stays above that one's and opens centred on it.
    TForm* PopupParent = nullptr;
    std::function<void()> OnCreate;
    std::function<void(int key)> OnKeyDown; // virtual-key code

    // The layout scale, set when the form is created and by ChangeScale: device
    // pixels per 96 design pixels, before the zoom.
    int PixelsPerInch() const noexcept { return pixelsPerInch_; }
    // The whole factor everything is enlarged by, set with the scale.
    int Zoom() const noexcept { return zoom_; }
    // Design pixels (or a font height) at 96 per inch to device pixels: rounded
    // half away from zero at the scale, then zoomed.
    int Scale(int design) const noexcept;
    // Design pixels as Scale gives them on an unscaled desktop.
    static int UsualScale(int design) noexcept;
    // The window went to a display of this many pixels per inch: at the scale the
    // application's rule gives for it (for the main form, the step that fits its room
    // there, see Fit; for a box on the main form's display, the main form's), the form is
    // laid out anew (LayOut), its window takes the new size and the whole picture is
    // composed and shown again. Nothing happens when the scale stays the same.
    void ChangeScale(int desktopPixelsPerInch);
    // The display's pixels per inch the form was last laid out for: the desktop's when it
    // was made, then ScaleChanged's.
    int DisplayPixelsPerInch() const noexcept { return displayPixelsPerInch_; }
    // Fits the main form to the room its window has (NativeWindow::MainRoom): laid out at
    // the quarter step TApplication::FitQuarters picks for the display's scale, the room and
    // the pointer, measured by laying the form out at each step it tries; then shown anew,
    // as by ChangeScale, where that step is another. The application fits its main form as
    // it is made and when the window system says the room changed.
    void Fit();
    // Laid out at this quarter step (TApplication::ScaleOfQuarters), and shown anew as by
    // ChangeScale: for the tools that show the window at each step.
    void ChangeQuarters(int quarters);

    // Fixed size: the client area never changes once the window is shown.
    void SetClientSize(int width, int height);
    int ClientWidth() const noexcept { return Width(); }
    int ClientHeight() const noexcept { return Height(); }

    // Composes the whole client area, then shows the window with it in one go,
    // centred on the desktop (or on the popup parent).
    void Show();
    bool Visible() const noexcept { return window_ != nullptr; }
    // The main form's Close ends the application.
    virtual void Close();

    // Composes r from the controls and puts it on screen now.
    void Redraw(TRect r);
    // Changes whenever the picture gets new memory: what was composed before is gone.
    std::uint64_t PictureSerial() const noexcept { return pictureSerial_; }
    // The rectangle being composed now; empty between composes.
    TRect ComposeArea() const noexcept { return composing_; }
    // While composing a redraw of one control alone, that control may say it
    // changed only these parts (form coordinates): only they go on screen.
    void PresentOnly(std::span<const TRect> parts);
    // The composed client area, exactly as the window shows it; empty until shown.
    const PixelBuffer& Buffer() const noexcept { return buffer_; }
    // The window system's id of the window; 0 while hidden.
    std::uint32_t WindowId() const noexcept;

    // Input routed here by the message loop, in client coordinates.
    void KeyDown(int key);
    bool MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;
    // The window system lost our pixels (uncovered): show them again.
    void Exposed();
    // Minimised or unmapped: redraws go on in the controls' state only, and nothing is
    // composed or put on screen until Shown, which shows the whole picture at once.
    void Hidden() noexcept { onScreen_ = false; }
    void Shown();
    bool OnScreen() const noexcept { return window_ != nullptr && onScreen_; }
    // Asks the window system to minimise the window, or to bring it back.
    void Minimize();
    void Restore();

    TForm* Form() noexcept override { return this; }
    void Paint(PixelBuffer& buffer, TRect r, TRect clip) override;

protected:
    // Sets the client size and places, sizes and captions the controls at the
    // form's scale; a form calls it once it is made, and ChangeScale again. Controls
    // keep what they show (a label's text), only fonts and places follow the scale.
    // A form without one keeps its size at any scale.
    virtual void LayOut() {}

private:
    // Takes the scale: lays the form out there, and where it is another than the one before,
    // gives the window the new size and shows the whole picture again.
    void TakeScale(int pixelsPerInch, int zoom, int beforePixelsPerInch, int beforeZoom);
    // Lays the form out at a scale unless it is laid out there already, composing nothing
    // meanwhile.
    void LayOutAt(int pixelsPerInch, int zoom);
    // Makes sure the picture has its memory, in the window where it can be;
    // true when that memory is new and so must be composed whole.
    bool TakeBuffer();
    // Composes r (all of the picture for a whole one) with the compose area set.
    void ComposeAll(TRect r);
    void Compose(TControl& control, TRect clip);

    TApplication& application_;
    int pixelsPerInch_;
    int zoom_;
    int displayPixelsPerInch_;
    PixelBuffer buffer_;
    std::unique_ptr<platform::NativeWindow> window_;
    TControl* captured_ = nullptr;
    TRect capturedRect_{0, 0, 0, 0};
    std::uint64_t pictureSerial_ = 0;
    TRect composing_{0, 0, 0, 0};
    bool onScreen_ = true;
    bool layingOut_ = false; // nothing is composed until the window has the new size
    bool missed_ = false; // a redraw was skipped while hidden: the picture is out of date
    bool narrowed_ = false; // presentOnly_ replaces the composed rectangle on screen
    std::vector<TRect> presentOnly_;
};

} // namespace kolvain
