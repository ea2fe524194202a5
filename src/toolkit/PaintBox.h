// A rectangle of the form its owner paints through a canvas, in the OnPaint handler.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/Control.h"

namespace kolvain {

class TPaintBox : public TControl {
public:
    std::function<void()> OnPaint;
    // Valid inside OnPaint. Its pen and brush stay as the last paint left them.
    Canvas& GetCanvas();

    // Inside OnPaint: true when the canvas still holds exactly what the previous
    // OnPaint left on it (the same memory, place, size and zoom; that paint was
    // not clipped to part of the box, and nothing has drawn over it since) and
    // this paint is a repaint of the box alone. The handler may then repaint only
    // what changed, and say what with ReportChanges.
    bool CanvasKept() const noexcept { return kept_; }
    // Inside OnPaint on a kept canvas: only these parts (canvas coordinates)
    // changed, and only they are put on screen. Without it, all of the box is.
    void ReportChanges(std::span<const TRect> parts);

    // The handler paints at 1/Zoom of the box's size, and every pixel it paints
    // shows as a Zoom x Zoom block: a whole-factor enlargement, crisp.
    void SetZoom(int zoom);
    int Zoom() const noexcept { return zoom_; }
    // The handler paints at width x height, and what it paints is enlarged to the
    // box's size, as evenly as the factor allows (crisp where it is whole). 0 x 0
    // goes back to the zoom.
    void SetPaintSize(int width, int height);
    // The size of the canvas the handler paints on.
    int PaintWidth() const noexcept { return paintWidth_ > 0 ? paintWidth_ : Width() / zoom_; }
    int PaintHeight() const noexcept { return paintHeight_ > 0 ? paintHeight_ : Height() / zoom_; }

    void Paint(PixelBuffer& buffer, TRect r, TRect clip) override;
    // The handler is expected to cover the whole box.
    bool Opaque() const noexcept override { return static_cast<bool>(OnPaint); }

private:
    // What the last paint was made on: the canvas holds it only while all of this stays.
    struct Surface {
        const std::uint32_t* Pixels = nullptr;
        int Width = 0;
        int Height = 0;
        const std::uint32_t* SmallPixels = nullptr; // the zoomed box's own
        TRect Area{0, 0, 0, 0};
        TRect Enlarged{0, 0, 0, 0}; // where the small canvas shows, when there is one
        std::uint64_t Picture = 0; // the form's, see TForm::PictureSerial
        bool operator==(const Surface&) const = default;
    };

    // The canvas is painted small and enlarged onto the box.
    bool Enlarges() const noexcept { return PaintWidth() != Width() || PaintHeight() != Height(); }
    // Where the enlarged canvas lies on the form, for the box at r.
    TRect EnlargedArea(TRect r) const noexcept;
    void UseCanvas(PixelBuffer& buffer, TRect r);
    // Nothing else on the form draws on the box when it alone is repainted: its
    // parents skip painting under it, and nothing else overlaps it.
    bool DrawnAlone();
    // The reported parts in form coordinates (for an enlarged box, enlarged), into onForm_.
    void ChangedOnForm(TRect r);

    int zoom_ = 1;
    int paintWidth_ = 0; // 0: Width() / zoom_
    int paintHeight_ = 0;
    PixelBuffer small_; // what the handler paints on while enlarged
    std::optional<Canvas> canvas_;
    PixelBuffer* buffer_ = nullptr;
    TRect area_{0, 0, 0, 0};
    Surface last_;
    bool lastWhole_ = false; // the last paint covered the whole box
    bool kept_ = false;
    bool reported_ = false;
    std::vector<TRect> changes_; // canvas coordinates
    std::vector<TRect> onForm_; // the same on the form; kept, so a frame allocates nothing
};

} // namespace kolvain
