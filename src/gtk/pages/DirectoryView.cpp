/*
 * Builds the directory selection page: a column view over a DirectoryRowList that reads a
 * DirectoryListModel, with a multi-selection, the report counts, radio-button quick selections, a
 * threshold drop-down and the navigation buttons. Every user action (a check click, the space key,
 * a header click, a radio click, a new threshold) is passed to the model, which returns the
 * display positions it changed; ShowChanges then signals those positions' items so their bound
 * cells read their rows again, and refreshes the counts. Each cell is a DirectoryCell made by a
 * per-column item factory and bound to one display position. A reload replaces the model, row list
 * and selection together, detaching the view first. Column widths start from the layout whenever
 * the text size changes and are refitted to the list's width when the page is arranged and when
 * the user resizes a column.
 */
#include "gtk/pages/DirectoryView.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/display.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/root.h>
#include <gtkmm/signallistitemfactory.h>
#include <gtkmm/stringlist.h>

#include <cmath>

#include "gtk/widgets/AccessibleNames.h"
#include "gtk/widgets/AppStyle.h"
#include "gtk/widgets/KeyboardState.h"
#include "gtk/widgets/MessageBox.h"
#include "gtk/widgets/PageRankBar.h"
#include "model/DisplayText.h"
#include "pages/layout/DirectoryPageLayout.h"
#include "pages/layout/PageLayouts.h"

namespace feedcaster {
namespace {

// What the marker of a directory with taught fields says to the pointer and to screen readers.
constexpr const char* kTaughtMarkerDescription = "Fields taught for this site";

// One cell of the list: what one column shows of the row bound to it, shown again whenever the
// row changes.
class DirectoryCell : public Gtk::Box {
public:
    // Every cell owns all three kinds of widget but appends only the one its column uses: the
    // check box, the drawing area, or the label (plus the marker in the name column).
    DirectoryCell(DirectoryView& view, DirectoryColumn column) : view_(view), column_(column) {
        add_css_class("directory-cell");
        set_hexpand(true);
        switch (column_) {
            case DirectoryColumn::kCheck:
                // Toggled also fires when Show sets the box from the row; `showing_` keeps those
                // out, so only the user's toggles reach the view, and `bound_` drops toggles from
                // a cell that shows no row.
                check_.signal_toggled().connect([this] {
                    if (!showing_ && bound_) {
                        view_.OnCheckClicked(position_,
                                             ModifierHeld(*this, Gdk::ModifierType::CONTROL_MASK));
                    }
                });
                append(check_);
                break;
            case DirectoryColumn::kPageRank:
                bar_.set_hexpand(true);
                bar_.set_content_height(16);
                // The palette is read at each draw, so a theme change shows at the next redraw
                // without rebinding.
                bar_.set_draw_func(
                    [this](const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height) {
                        const ThemePalette& theme = ThemeColours();
                        DrawPageRankBar(cairo, width, height, pageRank_, theme.viewBackground,
                                        theme.viewText);
                    });
                append(bar_);
                break;
            default:
                label_.set_xalign(0);
                label_.set_hexpand(true);
                label_.set_ellipsize(Pango::EllipsizeMode::END);
                append(label_);
                if (column_ == DirectoryColumn::kName) {
                    // A small tag after the name of a directory whose fields the user taught.
                    taughtMarker_.add_css_class("taught-marker");
                    taughtMarker_.set_valign(Gtk::Align::CENTER);
                    taughtMarker_.set_tooltip_text(kTaughtMarkerDescription);
                    // Hidden until Show meets a row with taught fields.
                    taughtMarker_.set_visible(false);
                    append(taughtMarker_);
                }
                break;
        }
    }

    // The item's position never changes, so after a sort the same item stays bound and Show simply
    // reads a different row at that position.
    void Bind(const Glib::RefPtr<DirectoryRowItem>& item) {
        position_ = item->position();
        bound_ = true;
        // The connection is kept so Unbind can drop it; without that, a recycled cell would also
        // redraw for every item it was ever bound to.
        changed_ = item->signal_changed().connect([this] { Show(); });
        Show();
    }

    // `position_` keeps its old value, but BoundPosition and the check handler look at `bound_`
    // first.
    void Unbind() {
        changed_.disconnect();
        bound_ = false;
    }

    // The display position of the row this cell shows, when it shows one.
    std::optional<size_t> BoundPosition() const {
        return bound_ ? std::optional<size_t>(position_) : std::nullopt;
    }

private:
    // The row is read from the model on every call, so whatever the model changed shows as soon as
    // the item's signal fires.
    void Show() {
        const DirectoryRow& row = view_.model().RowAt(position_);
        // Cells are recycled between positions, so each class is set or removed on every show: a
        // cell moved from position 3 to position 4 loses "odd-row".
        if (position_ % 2 == 1) {
            add_css_class("odd-row");
        } else {
            remove_css_class("odd-row");
        }
        if (row.isNew) {
            add_css_class("new-directory");
        } else {
            remove_css_class("new-directory");
        }
        // set_active on the check box emits toggled; this flag makes the handler above ignore it.
        showing_ = true;
        switch (column_) {
            case DirectoryColumn::kCheck:
                check_.set_active(row.checked);
                // A screen reader names the box by its directory.
                SetAccessibleName(check_, DisplayText(row.name));
                break;
            case DirectoryColumn::kName:
                label_.set_text(DisplayText(row.name));
                taughtMarker_.set_visible(row.taught);
                if (row.taught) {
                    // A Glib value must be initialised with its type before it is set;
                    // update_property takes the generic value.
                    Glib::Value<Glib::ustring> description;
                    description.init(Glib::Value<Glib::ustring>::value_type());
                    description.set(kTaughtMarkerDescription);
                    label_.update_property(Gtk::Accessible::Property::DESCRIPTION, description);
                } else {
                    // Reset so that a recycled cell does not keep the description of a taught row
                    // it showed before.
                    label_.reset_property(Gtk::Accessible::Property::DESCRIPTION);
                }
                break;
            case DirectoryColumn::kDescription:
                label_.set_text(DisplayText(row.description));
                break;
            case DirectoryColumn::kPageRank:
                // The draw function reads `pageRank_`; queue_draw makes GTK call it again with the
                // new value.
                pageRank_ = row.pageRank;
                bar_.queue_draw();
                break;
            case DirectoryColumn::kSubmitted:
                label_.set_text(row.submitted ? "Submitted" : "");
                break;
        }
        showing_ = false;
    }

    DirectoryView& view_;
    DirectoryColumn column_;
    size_t position_ = 0;
    bool bound_ = false;
    bool showing_ = false;
    int32_t pageRank_ = 0;
    sigc::connection changed_;
    Gtk::CheckButton check_;
    Gtk::Label label_;
    Gtk::Label taughtMarker_{"taught"};
    Gtk::DrawingArea bar_;
};

// The row position shown by `widget` or the first cell inside it (a focused row is the row
// widget, a focused check box is inside a cell).
std::optional<size_t> RowPositionOf(Gtk::Widget* widget) {
    // Walks up first: a focused check box sits inside its cell, and the first cell met gives the
    // answer even when it is unbound.
    for (Gtk::Widget* up = widget; up; up = up->get_parent()) {
        if (auto* cell = dynamic_cast<DirectoryCell*>(up)) {
            return cell->BoundPosition();
        }
    }
    // Then searches the children depth first, as a focused row holds its cells; all of them show
    // the same position, so the first bound one suffices. A null widget gives no position.
    for (Gtk::Widget* child = widget ? widget->get_first_child() : nullptr; child;
         child = child->get_next_sibling()) {
        if (auto position = RowPositionOf(child)) {
            return position;
        }
    }
    return std::nullopt;
}

// The columns' titles, in the order of DirectoryColumn; their widths are the layout's.
struct ColumnDefinition {
    const char* title;
    DirectoryColumn column;
};

// AddColumns indexes kDirectoryColumnWidths by each entry's column, and ConnectHeaderClicks pairs
// the i-th header with the i-th entry, so the order must stay that of DirectoryColumn.
constexpr ColumnDefinition kColumns[] = {
    {"", DirectoryColumn::kCheck},
    {"Name", DirectoryColumn::kName},
    {"Description", DirectoryColumn::kDescription},
    {"Google PR", DirectoryColumn::kPageRank},
    {"Submitted", DirectoryColumn::kSubmitted},
};
// One width for each column, checked at compile time.
static_assert(std::size(kColumns) == kDirectoryColumnWidths.size());

}  // namespace

DirectoryView::DirectoryView(PageHost& host)
    : host_(host),
      model_(host.state().directoryDb),
      emptyPane_(host.listSource(), [this] { ReloadList(); }) {
    add_css_class("feedcaster-page");
    // Both are made now but attached only on the first map.
    rows_ = DirectoryRowList::create(model_);
    selection_ = Gtk::MultiSelection::create(rows_);
    // The list gets its rows when the page is first on screen: a list view with a model makes the
    // widgets of up to 200 rows as soon as it is in a window, visible or not, and the page is
    // hidden at start-up.
    signal_map().connect([this] {
        // Later maps leave the model as it is; ReloadList attaches a new selection only when one
        // was already attached, and otherwise this handler does it.
        if (!list_.get_model()) {
            list_.set_model(selection_);
        }
    });
    list_.add_css_class("directory-list");
    list_.set_show_row_separators(true);
    list_.set_show_column_separators(true);
    list_.set_reorderable(false);
    AddColumns();
    listScroll_.set_child(list_);
    listScroll_.set_has_frame(true);

    // The boxes first, so that they lie under their controls.
    Add(reportBox_);
    Add(selectBox_);
    Add(listScroll_);
    Add(emptyPane_);
    // The labels hold the total, new, submitted and checked counts, in that order (ShowCounts).
    for (Gtk::Label& count : counts_) {
        count.set_xalign(0);
        Add(count);
    }
    // Grouping makes the three check buttons act as radio buttons.
    unselectAll_.set_group(selectAll_);
    selectByRank_.set_group(selectAll_);
    const std::pair<Gtk::CheckButton*, SelectionMode> modes[] = {
        {&selectAll_, SelectionMode::kSelectAllExcludingSubmitted},
        {&unselectAll_, SelectionMode::kUnselectAll},
        {&selectByRank_, SelectionMode::kSelectByRank},
    };
    for (const auto& [radio, mode] : modes) {
        Add(*radio);
        // Every click counts, also on the button that is already chosen, which does not toggle:
        // that click is seen before the button's own handling takes it.
        auto click = Gtk::GestureClick::create();
        // Capture phase lets the pressed handler read the button's state before the button's own
        // handling changes it.
        click->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
        // Shared by this button's pressed and released handlers only.
        auto wasActive = std::make_shared<bool>(false);
        click->signal_pressed().connect(
            [radio = radio, wasActive](int, double, double) { *wasActive = radio->get_active(); });
        click->signal_released().connect([this, mode = mode, wasActive](int, double, double) {
            // A click on a button that was not active toggles it, and the toggled handler below
            // acts, so each click reaches the model once.
            if (*wasActive) {
                OnSelectionMode(mode);
            }
        });
        radio->add_controller(click);
        radio->signal_toggled().connect([this, radio = radio, mode = mode] {
            // Toggled fires on the button switched off as well; only the newly active one acts,
            // and none while ShowSelectionMode sets them.
            if (!showingMode_ && radio->get_active()) {
                OnSelectionMode(mode);
            }
        });
    }
    // Eleven entries, "0" to "10", so the selected index is the threshold itself: index 3 shows
    // "3" and passes 3 to the model.
    std::vector<Glib::ustring> thresholds;
    for (int i = 0; i <= 10; ++i) {
        thresholds.push_back(std::to_string(i));
    }
    threshold_.set_model(Gtk::StringList::create(thresholds));
    // Set before the handler is connected, so the start does not call the model.
    threshold_.set_selected(0);
    threshold_.property_selected().signal_changed().connect([this] {
        ShowChanges(model_.OnThresholdChanged(static_cast<int>(threshold_.get_selected())));
    });
    Add(threshold_);
    Add(previous_);
    Add(submit_);
    previous_.signal_clicked().connect([this] { host_.ShowPage(Page::kFeedInfo); });
    submit_.signal_clicked().connect([this] {
        // The submission page is not shown while nothing is checked.
        if (model_.checkedCount() == 0) {
            ShowMessage(host_.window(), {"No directory selected.", UserMessage::Icon::kWarning});
            return;
        }
        host_.ShowPage(Page::kSubmission);
    });

    TabInChildOrder();
    SetAccessibleName(list_, "Directories");
    LabelledBy(threshold_, selectByRank_);
    // The page scrolls in a place smaller than it needs for its font.
    FollowFont([](DialogBaseUnits units) { return DirectoryPageMinimumSize(units); });
    SetArrange([this](int width, int height) { Arrange(width, height); });
    // Attaches to the header widgets present now, which AddColumns has just made.
    ConnectHeaderClicks();
    // The space bar checks the focused row, and with it the other selected rows.
    auto keys = Gtk::EventControllerKey::create();
    // Capture phase takes the space before the focused check box sees it; returning true stops it
    // there, so the box does not also toggle itself and call OnCheckClicked a second time.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            if (key != GDK_KEY_space && key != GDK_KEY_KP_Space) {
                return false;
            }
            Gtk::Root* root = get_root();
            const auto position = RowPositionOf(root ? root->get_focus() : nullptr);
            // A space with no row in focus is left to the list's usual handling.
            if (!position) {
                return false;
            }
            OnCheckClicked(*position, (state & Gdk::ModifierType::CONTROL_MASK) ==
                                          Gdk::ModifierType::CONTROL_MASK);
            return true;
        },
        false);
    list_.add_controller(keys);
    // Fills the counts and picks list or notice before the first list is attached.
    ShowCounts();
    ShowEmptyState();
}

void DirectoryView::AddColumns() {
    for (const ColumnDefinition& definition : kColumns) {
        // One factory per column: setup makes a cell for that column, bind ties it to a row item,
        // unbind lets it go.
        auto factory = Gtk::SignalListItemFactory::create();
        factory->signal_setup().connect(
            [this, column = definition.column](const Glib::RefPtr<Gtk::ListItem>& item) {
                // The managed cell is owned by the list item it is set on.
                item->set_child(*Gtk::make_managed<DirectoryCell>(*this, column));
            });
        factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
            auto* cell = dynamic_cast<DirectoryCell*>(item->get_child());
            // Children or items of another type are left unbound.
            auto row = std::dynamic_pointer_cast<DirectoryRowItem>(item->get_item());
            if (cell && row) {
                cell->Bind(row);
            }
        });
        factory->signal_unbind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
            if (auto* cell = dynamic_cast<DirectoryCell*>(item->get_child())) {
                cell->Unbind();
            }
        });
        auto column = Gtk::ColumnViewColumn::create(definition.title, factory);
        const auto index = static_cast<size_t>(definition.column);
        // The starting widths; Arrange replaces them with the layout's once it knows the text
        // size.
        column->set_fixed_width(kDirectoryColumnWidths[index]);
        // The description takes what the others leave; the user widens the others, and the
        // description gives way.
        column->set_resizable(index != kDescriptionColumn);
        if (index != kDescriptionColumn) {
            column->property_fixed_width().signal_changed().connect([this, index] {
                // `fittingColumns_` is set while the page sets widths itself, so only the user's
                // resizes refit, and FitColumns never calls itself.
                if (!fittingColumns_) {
                    FitColumns(index);
                }
            });
        }
        list_.append_column(column);
        columns_.push_back(column);
    }
}

std::vector<Gtk::Widget*> DirectoryView::ColumnHeaders() {
    // The list's header row holds one title widget per column, in column order.
    std::vector<Gtk::Widget*> headers;
    // Looks for children whose CSS name is "header" and takes their children as the titles; if
    // none are found the vector is empty and no header gets a click.
    for (Gtk::Widget* child = list_.get_first_child(); child; child = child->get_next_sibling()) {
        if (child->get_css_name() == "header") {
            for (Gtk::Widget* title = child->get_first_child(); title;
                 title = title->get_next_sibling()) {
                headers.push_back(title);
            }
        }
    }
    return headers;
}

void DirectoryView::ConnectHeaderClicks() {
    const std::vector<Gtk::Widget*> headers = ColumnHeaders();
    // Bound by both counts, so a short header list leaves the later columns without clicks.
    for (size_t i = 0; i < headers.size() && i < std::size(kColumns); ++i) {
        auto click = Gtk::GestureClick::create();
        auto pressedAt = std::make_shared<std::pair<double, double>>();
        click->signal_pressed().connect([pressedAt](int, double x, double y) {
            *pressedAt = {x, y};
        });
        // A click, not the end of dragging a column's edge.
        click->signal_released().connect(
            [this, pressedAt, column = kColumns[i].column](int presses, double x, double y) {
                // Only a single press released within 4 pixels of where it started sorts: a press
                // at (10, 5) released at (12, 7) sorts, one released at (30, 5) is taken as
                // dragging an edge and ignored.
                if (presses == 1 && std::abs(x - pressedAt->first) < 4 &&
                    std::abs(y - pressedAt->second) < 4) {
                    OnHeaderClicked(column);
                }
            });
        headers[i]->add_controller(click);
    }
}

void DirectoryView::OnHeaderClicked(DirectoryColumn column) {
    // The selected directories stay selected wherever the sort moves them.
    const std::vector<size_t> selectedAfter = model_.Sort(column, SelectedPositions());
    // Every position may now show another row, so every item made so far is signalled.
    rows_->OrderChanged();
    auto selected = Gtk::Bitset::create();
    for (size_t position : selectedAfter) {
        selected->add(static_cast<guint>(position));
    }
    auto everything = Gtk::Bitset::create();
    // The mask covers every row, so set_selection replaces the whole selection: with 5 rows and
    // {1, 3} moved to {0, 4}, rows 0 and 4 end selected and all others unselected.
    everything->add_range(0, static_cast<guint>(model_.RowCount()));
    selection_->set_selection(selected, everything);
}

void DirectoryView::OnCheckClicked(size_t position, bool ctrlHeld) {
    // The model decides, from the selection and Ctrl, which rows the click toggles, and returns
    // the positions that changed.
    ShowChanges(model_.ToggleCheck(position, SelectedPositions(), ctrlHeld));
}

void DirectoryView::OnSelectionMode(SelectionMode mode) {
    ShowChanges(model_.OnSelectionModeClicked(mode));
    // The radio buttons are set again from the mode the model now holds.
    ShowSelectionMode();
}

void DirectoryView::OnListSourceChanged(bool listArrived) {
    if (listArrived) {
        ReloadList();
    } else {
        ShowEmptyState();
    }
}

void DirectoryView::ReloadList() {
    // The view lets go of the old rows before the model they count changes under them.
    const bool shown = static_cast<bool>(list_.get_model());
    if (shown) {
        list_.set_model({});
    }
    // Assigned in place, so the address the row lists and the cells (through model()) hold stays
    // valid.
    model_ = DirectoryListModel(host_.state().directoryDb);
    rows_ = DirectoryRowList::create(model_);
    selection_ = Gtk::MultiSelection::create(rows_);
    // A view never shown stays detached; its map handler attaches the new selection.
    if (shown) {
        list_.set_model(selection_);
    }
    ShowCounts();
    ShowSelectionMode();
    ShowEmptyState();
}

void DirectoryView::ShowEmptyState() {
    const bool empty = model_.RowCount() == 0;
    listScroll_.set_visible(!empty);
    emptyPane_.set_visible(empty);
    // The notice's text is read again each time the list is found empty.
    if (empty) {
        emptyPane_.ShowNotice();
    }
}

void DirectoryView::OnShown() {
    // Each refresh returns the positions whose marks changed, so only those rows are redrawn.
    ShowChanges(model_.RefreshSubmittedMarks(host_.state().directoryDb));
    ShowChanges(model_.RefreshTaughtMarks(host_.taughtHints().hints()));
    ShowSelectionMode();
}

std::vector<size_t> DirectoryView::SelectedPositions() const {
    std::vector<size_t> positions;
    const auto selected = selection_->get_selection();
    const guint64 count = selected->get_size();
    positions.reserve(count);
    // A bitset keeps its values in ascending order, so the positions come out sorted.
    for (guint64 i = 0; i < count; ++i) {
        positions.push_back(selected->get_nth(static_cast<guint>(i)));
    }
    return positions;
}

void DirectoryView::ShowChanges(const std::vector<size_t>& positions) {
    rows_->RowsChanged(positions);
    ShowCounts();
}

void DirectoryView::ShowCounts() {
    counts_[0].set_text(model_.TotalLabel());
    counts_[1].set_text(model_.NewLabel());
    counts_[2].set_text(model_.SubmittedLabel());
    counts_[3].set_text(model_.CheckedLabel());
    // Set or removed every time, so the highlight goes away when the model no longer asks for it.
    if (model_.NewCountHighlighted()) {
        counts_[1].add_css_class("report-count-highlighted");
    } else {
        counts_[1].remove_css_class("report-count-highlighted");
    }
}

void DirectoryView::ShowSelectionMode() {
    // Setting grouped buttons emits toggled; the flag keeps those signals from calling the model.
    showingMode_ = true;
    const SelectionMode mode = model_.selectionMode();
    selectAll_.set_active(mode == SelectionMode::kSelectAllExcludingSubmitted);
    unselectAll_.set_active(mode == SelectionMode::kUnselectAll);
    selectByRank_.set_active(mode == SelectionMode::kSelectByRank);
    showingMode_ = false;
}

void DirectoryView::Arrange(int width, int height) {
    const DialogBaseUnits units = BaseUnits();
    const DirectoryPageLayout layout = LayoutDirectoryPage(width, height, units);
    Place(reportBox_, layout.reportBox);
    for (size_t i = 0; i < counts_.size(); ++i) {
        Place(counts_[i], layout.counts[i]);
    }
    Place(selectBox_, layout.selectBox);
    Place(selectAll_, layout.selectAll);
    Place(unselectAll_, layout.unselectAll);
    Place(selectByRank_, layout.selectByRank);
    Place(threshold_, layout.threshold);
    Place(previous_, layout.previous);
    Place(submit_, layout.submit);
    Place(listScroll_, layout.list);
    // Both take the list's place; ShowEmptyState makes only one of them visible.
    Place(emptyPane_, layout.list);
    // Kept for FitColumns, which is also called from the width handlers with no size at hand.
    listWidth_ = layout.list.width;
    if (columns_.size() != layout.columnWidths.size()) {
        return;
    }
    // Also taken on the first call, when no units are stored; negative layout widths become 0.
    if (columnUnits_ != units) {
        // A new text size starts the columns again at their widths for it.
        columnUnits_ = units;
        fittingColumns_ = true;
        for (size_t i = 0; i < columns_.size(); ++i) {
            columns_[i]->set_fixed_width(std::max(0, layout.columnWidths[i]));
        }
        fittingColumns_ = false;
    }
    // Fits to the list's width with no column counted as resized by the user.
    FitColumns(std::nullopt);
}

void DirectoryView::FitColumns(std::optional<size_t> resized) {
    // Does nothing until Arrange has stored the units.
    if (columns_.size() != kDirectoryColumnWidths.size() || !columnUnits_) {
        return;
    }
    DirectoryColumnWidths widths{};
    for (size_t i = 0; i < columns_.size(); ++i) {
        widths[i] = columns_[i]->get_fixed_width();
    }
    const DirectoryColumnWidths fitted =
        FitDirectoryColumns(listWidth_, widths, resized, *columnUnits_);
    fittingColumns_ = true;
    for (size_t i = 0; i < columns_.size(); ++i) {
        // Only widths that differ are set, so unchanged columns emit no width change.
        if (fitted[i] != widths[i]) {
            columns_[i]->set_fixed_width(fitted[i]);
        }
    }
    fittingColumns_ = false;
}

}  // namespace feedcaster
