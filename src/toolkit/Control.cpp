// Parent links, bounds and immediate repaints of form controls.
#include "toolkit/Control.h"

#include <algorithm>

#include "canvas/Draw.h"
#include "toolkit/Form.h"

namespace kolvain {

// Children are linked, not owned: nothing is deleted here, and parent and child may be destroyed
// in either order.
TControl::~TControl()
{
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // A child that outlives its parent becomes a root, so its Form() and FormRect() do not follow
    // a dead pointer.
    for (TControl* child : children_) {
        child->parent_ = nullptr;
    }
}

void TControl::SetParent(TControl& parent)
{
    if (parent_ == &parent) {
        return;
    }
    if (parent_ != nullptr) {
        std::erase(parent_->children_, this);
    }
    parent_ = &parent;
    parent.children_.push_back(this);
}

TForm* TControl::Form() noexcept
{
    return parent_ != nullptr ? parent_->Form() : nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // The old place must be taken before bounds_ changes. A move from {0, 0, 10, 10} to {20, 0,
    // 30, 10} redraws {0, 0, 30, 10}, which covers both.
    const TRect before = FormRect();
    bounds_ = {left, top, left + width, top + height};
    if (TForm* form = Form()) {
        form->Redraw(Union(before, FormRect()));
    }
}

TRect TControl::FormRect() const noexcept
{
    TRect r = bounds_;
    for (const TControl* p = parent_; p != nullptr; p = p->parent_) {
        r = Offset(r, p->bounds_.Left, p->bounds_.Top);
    }
    return r;
}

void TControl::Repaint()
{
    if (TForm* form = Form()) {
        form->Redraw(FormRect());
    }
}

bool TControl::MouseDown(int, int)
{
    // Refusing the press lets the form's search offer it to the parent.
    return false;
}

void TControl::MouseMove(int, int) {}

void TControl::MouseUp(int, int) {}

} // namespace kolvain
