#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <vector>

#include "pages/layout/PixelRect.h"

namespace feedcaster {

// A container that puts each child at a rectangle in pixels. On every size change it first asks
// its arrange function, which works the rectangles out from the new size (the pages' pure layout
// functions), then gives every child exactly its rectangle, or the child's minimum when that is
// larger.
class PixelLayout : public Gtk::Widget {
public:
    using Arrange = std::function<void(int width, int height)>;

    PixelLayout();
    ~PixelLayout() override;

    // Takes `child` in at an empty rectangle; the layout does not own it.
    void Add(Gtk::Widget& child, PixelRect rect = {});
    void Place(Gtk::Widget& child, PixelRect rect);
    // Takes in a popover, which is shown over the layout wherever it points.
    void AddPopover(Gtk::Widget& popover);
    PixelRect RectOf(const Gtk::Widget& child) const;
    void SetArrange(Arrange arrange);
    // Makes Tab and Shift+Tab move through the children in the order they were added (a page's
    // tab order) rather than by their places on screen, entering child layouts in their own
    // order, and round again from the start after the last.
    void TabInChildOrder();
    // Leaves Tab and Shift+Tab to `child` while the focus is inside it (a web view, which moves
    // through its page's fields itself).
    void KeepOwnTab(Gtk::Widget& child) { ownTab_ = &child; }
    // The smallest size the layout asks of its parent.
    void SetMinimumSize(int width, int height);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                       int& minimumBaseline, int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    // Moves the focus to the next control in tab order, after the child that holds the focus
    // (`fromStart` false) or from the first (true); false when none is left.
    bool FocusStep(bool backward, bool fromStart);
    // The child that holds the keyboard focus or has it inside; null when none does.
    Gtk::Widget* FocusHolder();
    // Whether the focus is in a child, here or in a layout inside, that keeps its own Tab.
    bool FocusIsInOwnTabChild();

    struct Child {
        Gtk::Widget* widget;
        PixelRect rect;
    };
    std::vector<Child> children_;
    Gtk::Widget* ownTab_ = nullptr;
    Arrange arrange_;
    int minimumWidth_ = 0;
    int minimumHeight_ = 0;
};

}  // namespace feedcaster
