// Form composition, presentation and the routing of input to its controls.
#include "toolkit/Form.h"

#include "toolkit/Application.h"
#include "canvas/Draw.h"
#include "platform/Display.h"

namespace kolvain {

namespace {

// The control under (x, y), children before their parent, the topmost first,
// that takes the press; null when none does.
TControl* PressTarget(TControl& control, int x, int y, TRect& rect)
{
    // Painting goes through the children in order, so the last one lies on top and is asked first.
    // A child is searched only when the point is inside it, so a grandchild reaching outside its
    // parent gets no press there.
    const auto& children = control.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Contains((*it)->FormRect(), x, y)) {
            if (TControl* hit = PressTarget(**it, x, y, rect)) {
                return hit;
            }
        }
    }
    // The form itself is left out because its MouseDown starts this search and would recurse
    // without end. MouseDown is also the question: a control that returns false has already run
    // its handler.
    const TRect own = control.FormRect();
    if (control.Form() != &control && control.MouseDown(x - own.Left, y - own.Top)) {
        rect = own;
        return &control;
    }
    return nullptr;
}

// Design pixels at 96 per inch to pixels at a scale, rounded half away from zero.
int AtScale(int design, int pixelsPerInch) noexcept
{
    // Working on the magnitude makes negative font heights round like positive sizes: 10 at 120
    // per inch is (1200 + 48) / 96 = 13, and -10 gives -13.
    const long long scaled = static_cast<long long>(design < 0 ? -design : design) * pixelsPerInch;
    const int magnitude = static_cast<int>((scaled + 48) / 96);
    return design < 0 ? -magnitude : magnitude;
}

} // namespace

TForm::TForm(TApplication& application, int pixelsPerInch)
    : application_(application),
      pixelsPerInch_(pixelsPerInch > 0 ? pixelsPerInch : application.PixelsPerInch()),
      zoom_(pixelsPerInch > 0 ? 1 : application.Zoom()),
      displayPixelsPerInch_(application.DisplayPixelsPerInch())
{
    Color = clBtnText;
}

TForm::~TForm()
{
    if (window_ != nullptr) {
        application_.FormHidden(*this);
    }
}

int TForm::Scale(int design) const noexcept
{
    // The zoom multiplies the rounded value, so 10 at 120 per inch with zoom 2 is 26, not 25.
    return zoom_ * AtScale(design, pixelsPerInch_);
}

int TForm::UsualScale(int design) noexcept
{
    return AtScale(design, TApplication::UsualPixelsPerInch);
}

void TForm::SetClientSize(int width, int height)
{
    // The picture itself is made when the window is: in the window's own memory where it can be.
    SetBounds(0, 0, width, height);
}

bool TForm::TakeBuffer()
{
    // The window's memory is preferred when it offers any. A different address or size means the
    // old picture is lost, so the serial goes up and the caller must compose everything.
    if (std::uint32_t* pixels = window_->Pixels()) {
        if (buffer_.Lent() && buffer_.Data() == pixels && buffer_.Width() == Width() &&
            buffer_.Height() == Height()) {
            return false;
        }
        buffer_.Lend(pixels, Width(), Height());
        ++pictureSerial_;
        return true;
    }
    // A buffer still lent from the window does not count as our own memory, even at the right
    // size.
    if (!buffer_.Lent() && buffer_.Width() == Width() && buffer_.Height() == Height()) {
        return false;
    }
    buffer_.Resize(Width(), Height());
    ++pictureSerial_;
    return true;
}

void TForm::Show()
{
    if (window_ != nullptr) {
        return;
    }
    const platform::NativeWindow* owner =
        PopupParent != nullptr && PopupParent->window_ != nullptr ? PopupParent->window_.get() : nullptr;
    window_ = std::make_unique<platform::NativeWindow>(
        platform::NativeWindow::Options{Caption, Width(), Height(), StayOnTop, owner,
                                        application_.Icon.Width() > 0 ? &application_.Icon : nullptr});
    application_.FormShown(*this);
    if (this == application_.MainForm()) {
        // Fitted again now that the window is made: its own monitor's room, with the frame
        // where the system knows it before the window shows. Nothing is on screen yet.
        struct OffScreen {
            TForm& Form;
            ~OffScreen()
            {
                Form.onScreen_ = true;
                Form.missed_ = false;
            }
        } offScreen{*this};
        onScreen_ = false;
        Fit();
    }
    TakeBuffer();
    ComposeAll({0, 0, Width(), Height()});
    window_->Show(buffer_);
}

void TForm::Close()
{
    application_.FormClosed(*this);
}

void TForm::ChangeScale(int desktopPixelsPerInch)
{
    displayPixelsPerInch_ = desktopPixelsPerInch;
    if (this == application_.MainForm()) {
        Fit();
        return;
    }
    // A box on the main form's display is at its scale, as it opened, whether that fits a room
    // or not; on another display, at the scale the rule gives there.
    const TForm* main = application_.MainForm();
    const TApplication::FormScale scale = main != nullptr && main->DisplayPixelsPerInch() == desktopPixelsPerInch
                                              ? TApplication::FormScale{main->PixelsPerInch(), main->Zoom()}
                                              : TApplication::ScaleFor(desktopPixelsPerInch);
    TakeScale(scale.PixelsPerInch, scale.Zoom, pixelsPerInch_, zoom_);
}

void TForm::Fit()
{
    const int beforePixelsPerInch = pixelsPerInch_;
    const int beforeZoom = zoom_;
    const platform::Room room = platform::NativeWindow::MainRoom(window_.get(), displayPixelsPerInch_);
    const int quarters = TApplication::FitQuarters(displayPixelsPerInch_, room, platform::PointerIsFinger(),
                                                   [this](int step) {
                                                       const TApplication::FormScale at =
                                                           TApplication::ScaleOfQuarters(step);
                                                       LayOutAt(at.PixelsPerInch, at.Zoom);
                                                       return TApplication::ClientSize{Width(), Height()};
                                                   });
    const TApplication::FormScale scale = TApplication::ScaleOfQuarters(quarters);
    TakeScale(scale.PixelsPerInch, scale.Zoom, beforePixelsPerInch, beforeZoom);
}

void TForm::ChangeQuarters(int quarters)
{
    const TApplication::FormScale scale = TApplication::ScaleOfQuarters(quarters);
    TakeScale(scale.PixelsPerInch, scale.Zoom, pixelsPerInch_, zoom_);
}

void TForm::LayOutAt(int pixelsPerInch, int zoom)
{
    if (pixelsPerInch == pixelsPerInch_ && zoom == zoom_) {
        return; // laid out there already
    }
    pixelsPerInch_ = pixelsPerInch;
    zoom_ = zoom;
    // The controls' own redraws would compose into a window of the old size.
    struct Quiet {
        bool& LayingOut;
        ~Quiet() { LayingOut = false; }
    } quiet{layingOut_};
    layingOut_ = true;
    LayOut();
}

void TForm::TakeScale(int pixelsPerInch, int zoom, int beforePixelsPerInch, int beforeZoom)
{
    LayOutAt(pixelsPerInch, zoom);
    if (captured_ != nullptr) {
        capturedRect_ = captured_->FormRect();
    }
    if (pixelsPerInch == beforePixelsPerInch && zoom == beforeZoom) {
        return; // laid out as it was before, if at other steps meanwhile: the same picture
    }
    application_.FormScaled(*this);
    if (window_ == nullptr) {
        return;
    }
    window_->Resize(Width(), Height());
    TakeBuffer();
    if (!onScreen_) {
        missed_ = true; // composed whole when shown again
        return;
    }
    const TRect all{0, 0, Width(), Height()};
    ComposeAll(all);
    window_->Present(buffer_, all);
}

void TForm::Redraw(TRect r)
{
    if (window_ == nullptr || layingOut_) {
        return;
    }
    if (!onScreen_) {
        missed_ = true;
        return;
    }
    const TRect all{0, 0, Width(), Height()};
    // A new picture (the window's memory moved) is composed whole.
    r = TakeBuffer() ? all : Intersect(r, all);
    if (IsEmpty(r)) {
        return;
    }
    ComposeAll(r);
    // narrowed_ can be judged only after composing, because a control's Paint may call PresentOnly
    // during it.
    if (!narrowed_) {
        window_->Present(buffer_, r);
        return;
    }
    // If only empty parts were named, the buffer is up to date but nothing is presented.
    std::erase_if(presentOnly_, [](const TRect& part) { return IsEmpty(part); });
    if (!presentOnly_.empty()) {
        window_->Present(buffer_, presentOnly_);
    }
}

void TForm::PresentOnly(std::span<const TRect> parts)
{
    // The parts are copied, and a second call in the same compose replaces the first. Only Redraw
    // heeds them; Show, ChangeScale and Exposed present the whole picture.
    narrowed_ = true;
    presentOnly_.assign(parts.begin(), parts.end());
}

std::uint32_t TForm::WindowId() const noexcept
{
    return window_ != nullptr ? window_->Id() : 0;
}

void TForm::KeyDown(int key)
{
    if (OnKeyDown && key != 0) {
        OnKeyDown(key);
    }
}

bool TForm::MouseDown(int x, int y)
{
    captured_ = PressTarget(*this, x, y, capturedRect_);
    return captured_ != nullptr;
}

void TForm::MouseMove(int x, int y)
{
    if (captured_ != nullptr) {
        captured_->MouseMove(x - capturedRect_.Left, y - capturedRect_.Top);
    }
}

void TForm::MouseUp(int x, int y)
{
    // The capture is released before the handler runs, so it is gone even if the handler throws or
    // brings in more mouse input.
    TControl* target = captured_;
    captured_ = nullptr;
    if (target != nullptr) {
        target->MouseUp(x - capturedRect_.Left, y - capturedRect_.Top);
    }
}

void TForm::Exposed()
{
    if (window_ != nullptr) {
        const TRect all{0, 0, Width(), Height()};
        // TakeBuffer comes first so that it runs whether or not a redraw was missed. An intact
        // picture is presented again without composing.
        if (TakeBuffer() || missed_) {
            missed_ = false;
            ComposeAll(all);
        }
        window_->Present(buffer_, all);
    }
}

void TForm::Minimize()
{
    if (window_ != nullptr) {
        window_->Minimize();
    }
}

void TForm::Restore()
{
    if (window_ != nullptr) {
        window_->Restore();
    }
}

void TForm::Shown()
{
    // Set before anything is shown, so that redraws are composed again from here on.
    onScreen_ = true;
    if (window_ != nullptr && missed_) {
        Exposed();
    }
}

void TForm::Paint(PixelBuffer& buffer, TRect r, TRect clip)
{
    FillClipped(buffer, r, Color, clip);
}

void TForm::ComposeAll(TRect r)
{
    // Narrowing from an earlier compose must not carry over into this one.
    narrowed_ = false;
    composing_ = r;
    Compose(*this, r);
    composing_ = {0, 0, 0, 0};
}

void TForm::Compose(TControl& control, TRect clip)
{
    const TRect area = Intersect(control.FormRect(), clip);
    if (IsEmpty(area)) {
        return;
    }
    bool covered = false;
    for (const TControl* child : control.Children()) {
        // Only a single opaque child covering the whole area spares the control its own painting;
        // two children covering half each do not.
        covered = covered || (child->Opaque() && Covers(child->FormRect(), area));
    }
    if (!covered) {
        control.Paint(buffer_, control.FormRect(), area);
    }
    // Children are painted after their parent and clipped to its visible area, so they lie above
    // it and cannot draw outside it.
    for (TControl* child : control.Children()) {
        Compose(*child, area);
    }
}

} // namespace kolvain
