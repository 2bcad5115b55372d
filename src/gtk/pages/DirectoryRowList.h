#pragma once

#include <giomm/listmodel.h>
#include <glibmm/object.h>

#include <vector>

#include "pages/directories/DirectoryListModel.h"

namespace feedcaster {

// One display position of the directory list, as the list view binds it. The row it shows is
// DirectoryListModel::RowAt(position); `changed` tells the bound cells to show it again.
class DirectoryRowItem : public Glib::Object {
public:
    static Glib::RefPtr<DirectoryRowItem> create(size_t position);

    size_t position() const { return position_; }
    sigc::signal<void()>& signal_changed() { return changed_; }

protected:
    explicit DirectoryRowItem(size_t position);

private:
    size_t position_;
    sigc::signal<void()> changed_;
};

// The list model the directory view shows: one item per display position of a
// DirectoryListModel, made only when the view asks for it, so that a list of 100,000 directories
// costs nothing until it is scrolled.
// The interface comes first: glibmm adds it to the new type before Glib::Object registers that
// type.
class DirectoryRowList : public Gio::ListModel, public Glib::Object {
public:
    static Glib::RefPtr<DirectoryRowList> create(const DirectoryListModel& rows);

    // The rows at these positions changed: their bound cells show them again.
    void RowsChanged(const std::vector<size_t>& positions);
    // Every position may show another directory now (after a sort).
    void OrderChanged();

protected:
    explicit DirectoryRowList(const DirectoryListModel& rows);

    GType get_item_type_vfunc() override;
    guint get_n_items_vfunc() override;
    gpointer get_item_vfunc(guint position) override;

private:
    const DirectoryListModel& rows_;
    std::vector<Glib::RefPtr<DirectoryRowItem>> items_;
};

}  // namespace feedcaster
