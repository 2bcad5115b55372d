#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/columnview.h>
#include <gtkmm/dropdown.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/multiselection.h>
#include <gtkmm/scrolledwindow.h>

#include <array>
#include <optional>

#include "gtk/pages/DirectoryRowList.h"
#include "gtk/pages/EmptyListPane.h"
#include "gtk/pages/PageHost.h"
#include "gtk/widgets/PixelLayout.h"
#include "pages/directories/DirectoryListModel.h"
#include "pages/layout/DirectoryPageLayout.h"

namespace feedcaster {

// The directory selection page: the check-box list of every directory, the "Directory Report"
// counts, the quick selections, "Previous" and "Submit". What it does is DirectoryListModel's;
// this only shows and carries.
class DirectoryView : public PixelLayout {
public:
    explicit DirectoryView(PageHost& host);

    DirectoryListModel& model() { return model_; }
    // The page became visible.
    void OnShown();
    // The list update has ended: the directories it brought are shown (`listArrived`), or the
    // empty list's notice says how it ended.
    void OnListSourceChanged(bool listArrived);

    // A click on the header of `column`.
    void OnHeaderClicked(DirectoryColumn column);
    // A click on the check box of the row at `position`, with the list's selection as it is.
    void OnCheckClicked(size_t position, bool ctrlHeld);

    // The controls, for tests that drive the page as a user would.
    Gtk::ColumnView& list() { return list_; }
    Glib::RefPtr<Gtk::MultiSelection> selection() { return selection_; }
    const std::array<Gtk::Label, 4>& counts() const { return counts_; }
    Gtk::CheckButton& selectAll() { return selectAll_; }
    Gtk::CheckButton& unselectAll() { return unselectAll_; }
    Gtk::CheckButton& selectByRank() { return selectByRank_; }
    Gtk::DropDown& threshold() { return threshold_; }
    Gtk::Button& previousButton() { return previous_; }
    Gtk::Button& submitButton() { return submit_; }
    // Shown in place of the list while it has no directories.
    EmptyListPane& emptyPane() { return emptyPane_; }
    // The header widgets of the columns, in column order.
    std::vector<Gtk::Widget*> ColumnHeaders();

private:
    void AddColumns();
    void ConnectHeaderClicks();
    void OnSelectionMode(SelectionMode mode);
    void ShowChanges(const std::vector<size_t>& positions);
    void ShowCounts();
    void ShowSelectionMode();
    void Arrange(int width, int height);
    // Gives the columns `widths`, the description's the rest of the list (FitDirectoryColumns),
    // after the user set the width of column `resized`.
    void FitColumns(std::optional<size_t> resized);
    std::vector<size_t> SelectedPositions() const;
    // The directories were replaced (a list opened, the demo list, the update's list).
    void ReloadList();
    // The list, or the notice when it has no directories.
    void ShowEmptyState();

    PageHost& host_;
    DirectoryListModel model_;
    Glib::RefPtr<DirectoryRowList> rows_;
    Glib::RefPtr<Gtk::MultiSelection> selection_;
    // Set while the page sets its own radio buttons.
    bool showingMode_ = false;
    bool headersConnected_ = false;
    // Set while the page sets its columns' widths itself.
    bool fittingColumns_ = false;
    // The base units the columns were last set out for, and the list's width then.
    std::optional<DialogBaseUnits> columnUnits_;
    int listWidth_ = 0;

    Gtk::ScrolledWindow listScroll_;
    Gtk::ColumnView list_;
    std::vector<Glib::RefPtr<Gtk::ColumnViewColumn>> columns_;
    Gtk::Frame reportBox_{"Directory Report"};
    std::array<Gtk::Label, 4> counts_;
    Gtk::Frame selectBox_{"Select Directory"};
    Gtk::CheckButton selectAll_{"Select All (Excluding Submitted)"};
    Gtk::CheckButton unselectAll_{"Unselect All"};
    Gtk::CheckButton selectByRank_{"Select PR >= "};
    Gtk::DropDown threshold_;
    Gtk::Button previous_{"Previous"};
    Gtk::Button submit_{"Submit"};
    EmptyListPane emptyPane_;
};

}  // namespace feedcaster
