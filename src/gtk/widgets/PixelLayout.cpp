/*
 * Places each added widget at a pixel rectangle, in the order the widgets were added. At each
 * allocation the arrange function runs first and updates the rectangles through Place; each
 * visible child is then measured and allocated at its rectangle, grown to its minimum if needed.
 * The same child list gives the Tab order. A capture-phase key controller walks that list,
 * descends into nested layouts, and wraps round at the end. It hands Tab to a child marked by
 * KeepOwnTab.
 */
#include "gtk/widgets/PixelLayout.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/popover.h>
#include <gtkmm/root.h>

#include <algorithm>

namespace feedcaster {

PixelLayout::PixelLayout() {
    // Children whose rectangles reach past the layout's edge are clipped rather than drawn outside
    // it.
    set_overflow(Gtk::Overflow::HIDDEN);
}

PixelLayout::~PixelLayout() {
    // Children that were members of a derived class are gone already and have left the tree;
    // only those still here are let go.
    while (Gtk::Widget* child = get_first_child()) {
        child->unparent();
    }
}

void PixelLayout::Add(Gtk::Widget& child, PixelRect rect) {
    // The order of children_ is the Tab order FocusStep walks; Place and RectOf find a child by
    // its address in this list.
    child.set_parent(*this);
    children_.push_back({&child, rect});
}

void PixelLayout::AddPopover(Gtk::Widget& popover) {
    // A popover is parented but not recorded in children_, so it is neither placed by
    // size_allocate_vfunc nor reached by Tab.
    popover.set_parent(*this);
}

void PixelLayout::Place(Gtk::Widget& child, PixelRect rect) {
    // Only changes the stored rectangle; it takes effect at the next allocation, which is why
    // arrange_ calls it at the start of one. A widget never added is ignored.
    for (Child& entry : children_) {
        if (entry.widget == &child) {
            entry.rect = rect;
        }
    }
}

PixelRect PixelLayout::RectOf(const Gtk::Widget& child) const {
    for (const Child& entry : children_) {
        if (entry.widget == &child) {
            return entry.rect;
        }
    }
    // An unknown child gives a default PixelRect.
    return {};
}

void PixelLayout::SetArrange(Arrange arrange) {
    arrange_ = std::move(arrange);
    // The new function must run, so a fresh allocation is queued.
    queue_allocate();
}

void PixelLayout::SetMinimumSize(int width, int height) {
    minimumWidth_ = width;
    minimumHeight_ = height;
    // The measured size changes, so the parent has to measure again, not just reallocate.
    queue_resize();
}

void PixelLayout::TabInChildOrder() {
    auto keys = Gtk::EventControllerKey::create();
    // Seen before the focused control, which may have a use of its own for Tab. The outermost
    // layout sees it first and leads the way through the ones inside it.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            const bool shift =
                (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
            // Shift+Tab usually arrives as ISO_Left_Tab, but Shift held with any Tab key also
            // counts as backward.
            const bool backward = key == GDK_KEY_ISO_Left_Tab || shift;
            if (key != GDK_KEY_ISO_Left_Tab && key != GDK_KEY_Tab && key != GDK_KEY_KP_Tab) {
                return false;
            }
            // Returning false lets the key go on to the focused widget, which handles Tab itself.
            if (FocusIsInOwnTabChild()) {
                return false;
            }
            // Round the window, as a dialog's tab order goes.
            return FocusStep(backward, false) || FocusStep(backward, true);
        },
        false);
    add_controller(keys);
}

Gtk::Widget* PixelLayout::FocusHolder() {
    Gtk::Root* root = get_root();
    // A layout not yet in a window has no root, and so no focus holder.
    Gtk::Widget* focus = root ? root->get_focus() : nullptr;
    if (!focus) {
        return nullptr;
    }
    for (const Child& child : children_) {
        // The first added child that is the focus widget or an ancestor of it wins.
        if (focus == child.widget || focus->is_ancestor(*child.widget)) {
            return child.widget;
        }
    }
    return nullptr;
}

bool PixelLayout::FocusIsInOwnTabChild() {
    Gtk::Widget* holder = FocusHolder();
    if (holder && holder == ownTab_) {
        return true;
    }
    // Nested layouts are asked in turn, so a KeepOwnTab child deep inside still keeps its Tab.
    auto* inner = dynamic_cast<PixelLayout*>(holder);
    return inner && inner->FocusIsInOwnTabChild();
}

bool PixelLayout::FocusStep(bool backward, bool fromStart) {
    std::vector<Gtk::Widget*> order;
    for (const Child& child : children_) {
        order.push_back(child.widget);
    }
    if (backward) {
        // Going backward is the same walk over the reversed list.
        std::reverse(order.begin(), order.end());
    }
    auto next = order.begin();
    if (!fromStart) {
        // With no holder, find gives end, so the walk starts at the first child.
        const auto holder = std::find(order.begin(), order.end(), FocusHolder());
        if (holder != order.end()) {
            if (auto* inner = dynamic_cast<PixelLayout*>(*holder);
                inner && inner->FocusStep(backward, false)) {
                return true;
            }
            next = holder + 1;
        }
    }
    const auto direction =
        backward ? Gtk::DirectionType::TAB_BACKWARD : Gtk::DirectionType::TAB_FORWARD;
    for (; next != order.end(); ++next) {
        Gtk::Widget* child = *next;
        // Hidden or insensitive children cannot take the focus and are passed over.
        if (!child->get_visible() || !child->get_sensitive()) {
            continue;
        }
        auto* inner = dynamic_cast<PixelLayout*>(child);
        // A nested layout is entered at its first child in its own order; any other widget is
        // offered the focus through GTK's child_focus in the Tab direction.
        if (inner ? inner->FocusStep(backward, true) : child->child_focus(direction)) {
            return true;
        }
    }
    return false;
}

Gtk::SizeRequestMode PixelLayout::get_request_mode_vfunc() const {
    // The measured size does not depend on the other dimension.
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void PixelLayout::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                int& minimumBaseline, int& naturalBaseline) const {
    // forSize is ignored: minimum and natural are both the size set by SetMinimumSize, 0 by
    // default.
    minimum = natural =
        orientation == Gtk::Orientation::HORIZONTAL ? minimumWidth_ : minimumHeight_;
    minimumBaseline = naturalBaseline = -1;
}

void PixelLayout::size_allocate_vfunc(int width, int height, int) {
    if (arrange_) {
        // Runs before the loop so that the rectangles it places are used in this same pass.
        arrange_(width, height);
    }
    for (const Child& child : children_) {
        if (!child.widget->get_visible()) {
            continue;
        }
        // GTK asks that a child be measured before it is given a size, and never below its
        // minimum.
        int minimumWidth = 0, naturalWidth = 0, minimumHeight = 0, naturalHeight = 0, ignored = 0;
        child.widget->measure(Gtk::Orientation::HORIZONTAL, -1, minimumWidth, naturalWidth, ignored,
                              ignored);
        // A rectangle 50 wide for a child whose minimum is 80 allocates 80; a wider rectangle is
        // kept as it is.
        const int childWidth = std::max(child.rect.width, minimumWidth);
        child.widget->measure(Gtk::Orientation::VERTICAL, childWidth, minimumHeight, naturalHeight,
                              ignored, ignored);
        const int childHeight = std::max(child.rect.height, minimumHeight);
        child.widget->size_allocate(
            Gtk::Allocation(child.rect.x, child.rect.y, childWidth, childHeight), -1);
    }
}

}  // namespace feedcaster
