// The paint box's canvas follows the box's place on the form and keeps its colours;
// an enlarged box paints small, and what it paints is enlarged onto the form.
#include "toolkit/PaintBox.h"

#include <algorithm>

#include "canvas/Draw.h"
#include "base/Exception.h"
#include "toolkit/Form.h"

namespace kolvain {

Canvas& TPaintBox::GetCanvas()
{
    if (!canvas_) {
        throw Exception("Canvas does not allow drawing");
    }
    return *canvas_;
}

void TPaintBox::SetZoom(int zoom)
{
    zoom_ = std::max(1, zoom);
    Repaint();
}

void TPaintBox::SetPaintSize(int width, int height)
{
    paintWidth_ = std::max(0, width);
    paintHeight_ = std::max(0, height);
    Repaint();
}

TRect TPaintBox::EnlargedArea(TRect r) const noexcept
{
    if (paintWidth_ > 0 && paintHeight_ > 0) {
        return r;
    }
    return {r.Left, r.Top, r.Left + PaintWidth() * zoom_, r.Top + PaintHeight() * zoom_};
}

void TPaintBox::UseCanvas(PixelBuffer& buffer, TRect r)
{
    if (canvas_ && buffer_ == &buffer && area_ == r) {
        return;
    }
    const TColor pen = canvas_ ? canvas_->PenColor : 0x000000;
    const TColor brush = canvas_ ? canvas_->BrushColor : 0x000000;
    canvas_.emplace(buffer, r);
    canvas_->PenColor = pen;
    canvas_->BrushColor = brush;
    buffer_ = &buffer;
    area_ = r;
}

void TPaintBox::ReportChanges(std::span<const TRect> parts)
{
    reported_ = true;
    changes_.assign(parts.begin(), parts.end());
}

bool TPaintBox::DrawnAlone()
{
    if (!Children().empty()) {
        return false;
    }
    const TRect mine = FormRect();
    for (const TControl* c = this; c->Parent() != nullptr; c = c->Parent()) {
        // An opaque control covering the box keeps its parent from painting there...
        if (!c->Opaque() || !Covers(c->FormRect(), mine)) {
            return false;
        }
        // ...but whatever else overlaps it is composed too, below or above.
        for (const TControl* sibling : c->Parent()->Children()) {
            if (sibling != c && !IsEmpty(Intersect(sibling->FormRect(), mine))) {
                return false;
            }
        }
    }
    return true;
}

void TPaintBox::ChangedOnForm(TRect r)
{
    std::vector<TRect>& parts = onForm_;
    parts.clear();
    const TRect canvas{0, 0, PaintWidth(), PaintHeight()};
    const TRect to = EnlargedArea(r);
    // The first target pixel that shows canvas pixel c, and so the target pixels
    // that show [a, b) are [FirstShowing(a), FirstShowing(b)).
    const auto firstShowing = [](int c, int canvasSize, int targetSize) {
        return static_cast<int>((static_cast<long long>(c) * targetSize + canvasSize - 1) / canvasSize);
    };
    const int tw = to.Right - to.Left;
    const int th = to.Bottom - to.Top;
    for (const TRect part : changes_) {
        const TRect p = Intersect(part, canvas);
        if (!IsEmpty(p)) {
            parts.push_back(Intersect({to.Left + firstShowing(p.Left, canvas.Right, tw),
                                       to.Top + firstShowing(p.Top, canvas.Bottom, th),
                                       to.Left + firstShowing(p.Right, canvas.Right, tw),
                                       to.Top + firstShowing(p.Bottom, canvas.Bottom, th)},
                                      r));
        }
    }
}

void TPaintBox::Paint(PixelBuffer& buffer, TRect r, TRect clip)
{
    if (!OnPaint) {
        return;
    }
    const bool enlarges = Enlarges();
    if (enlarges && (small_.Width() != PaintWidth() || small_.Height() != PaintHeight())) {
        small_.Resize(PaintWidth(), PaintHeight());
    }
    TForm* form = Form();
    const TRect to = enlarges ? EnlargedArea(r) : TRect{0, 0, 0, 0};
    const Surface now{buffer.Data(), buffer.Width(),  buffer.Height(), enlarges ? small_.Data() : nullptr,
                      r,             to,              form != nullptr ? form->PictureSerial() : 0};
    const bool whole = Covers(clip, r);
    // Only a repaint of the box alone may rely on what is there: any other
    // compose may have painted the form's background over it first.
    const bool alone = form != nullptr && whole && Covers(r, form->ComposeArea()) && DrawnAlone();
    kept_ = alone && lastWhole_ && now == last_;
    reported_ = false;
    if (!enlarges) {
        UseCanvas(buffer, r);
    } else {
        UseCanvas(small_, {0, 0, small_.Width(), small_.Height()});
    }
    OnPaint();
    const bool narrowed = kept_ && reported_;
    kept_ = false;
    last_ = now;
    lastWhole_ = whole;
    if (!narrowed) {
        if (enlarges) {
            BlitEnlarged(buffer, to, small_, clip);
        }
        return;
    }
    ChangedOnForm(r);
    const std::vector<TRect>& parts = onForm_;
    if (enlarges) {
        for (const TRect part : parts) {
            BlitEnlarged(buffer, to, small_, part);
        }
    }
    form->PresentOnly(parts);
}

} // namespace kolvain
