#include "gtk/widgets/PixelLayout.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/popover.h>
#include <gtkmm/root.h>
#include <gtkmm/settings.h>

#include <algorithm>

#include "gtk/widgets/MeasureFont.h"

namespace feedcaster {

PixelLayout::PixelLayout() {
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
    child.set_parent(*this);
    children_.push_back({&child, rect});
}

void PixelLayout::AddPopover(Gtk::Widget& popover) {
    popover.set_parent(*this);
}

void PixelLayout::Place(Gtk::Widget& child, PixelRect rect) {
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
    return {};
}

void PixelLayout::SetArrange(Arrange arrange) {
    arrange_ = std::move(arrange);
    queue_allocate();
}

void PixelLayout::SetMinimumSize(int width, int height) {
    minimumWidth_ = width;
    minimumHeight_ = height;
    queue_resize();
}

void PixelLayout::FollowFont(MinimumSize minimumSize) {
    followedMinimum_ = std::move(minimumSize);
    if (auto settings = Gtk::Settings::get_default()) {
        // The style follows the new resolution before the next layout, which measures the font
        // anew; the layout itself is only told to run again.
        settings->property_gtk_xft_dpi().signal_changed().connect(
            sigc::mem_fun(*this, &PixelLayout::OnTextScaleChanged));
    }
    queue_resize();
}

DialogBaseUnits PixelLayout::BaseUnits() const {
    return BaseUnitsOf(MeasureFont(*this));
}

void PixelLayout::OnTextScaleChanged() {
    queue_resize();
}

void PixelLayout::TabInChildOrder() {
    auto keys = Gtk::EventControllerKey::create();
    // Seen before the focused control, which may have a use of its own for Tab.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            const bool shift =
                (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
            if (key == GDK_KEY_ISO_Left_Tab) {
                return MoveFocus(true);
            }
            if (key == GDK_KEY_Tab || key == GDK_KEY_KP_Tab) {
                return MoveFocus(shift);
            }
            return false;
        },
        false);
    add_controller(keys);
}

bool PixelLayout::MoveFocus(bool backward) {
    std::vector<Gtk::Widget*> order;
    for (const Child& child : children_) {
        order.push_back(child.widget);
    }
    if (backward) {
        std::reverse(order.begin(), order.end());
    }
    // Start after the child that holds the focus now.
    auto next = order.begin();
    Gtk::Root* root = get_root();
    Gtk::Widget* focus = root ? root->get_focus() : nullptr;
    if (focus) {
        const auto holder = std::find_if(order.begin(), order.end(), [focus](Gtk::Widget* child) {
            return focus == child || focus->is_ancestor(*child);
        });
        if (holder != order.end()) {
            next = holder + 1;
        }
    }
    const auto direction =
        backward ? Gtk::DirectionType::TAB_BACKWARD : Gtk::DirectionType::TAB_FORWARD;
    // Round the page, as a dialog's tab order goes.
    for (size_t step = 0; step < order.size(); ++step, ++next) {
        if (next == order.end()) {
            next = order.begin();
        }
        Gtk::Widget* child = *next;
        if (child->get_visible() && child->get_sensitive() && child->child_focus(direction)) {
            return true;
        }
    }
    return false;
}

Gtk::SizeRequestMode PixelLayout::get_request_mode_vfunc() const {
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void PixelLayout::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                int& minimumBaseline, int& naturalBaseline) const {
    PixelSize smallest{minimumWidth_, minimumHeight_};
    if (followedMinimum_) {
        smallest = followedMinimum_(BaseUnits());
    }
    minimum = natural =
        orientation == Gtk::Orientation::HORIZONTAL ? smallest.width : smallest.height;
    minimumBaseline = naturalBaseline = -1;
}

void PixelLayout::size_allocate_vfunc(int width, int height, int) {
    if (arrange_) {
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
        const int childWidth = std::max(child.rect.width, minimumWidth);
        child.widget->measure(Gtk::Orientation::VERTICAL, childWidth, minimumHeight, naturalHeight,
                              ignored, ignored);
        const int childHeight = std::max(child.rect.height, minimumHeight);
        child.widget->size_allocate(
            Gtk::Allocation(child.rect.x, child.rect.y, childWidth, childHeight), -1);
    }
}

}  // namespace feedcaster
