#include "gtk/pages/DirectoryRowList.h"

namespace feedcaster {

Glib::RefPtr<DirectoryRowItem> DirectoryRowItem::create(size_t position) {
    return Glib::make_refptr_for_instance<DirectoryRowItem>(new DirectoryRowItem(position));
}

DirectoryRowItem::DirectoryRowItem(size_t position) : position_(position) {}

Glib::RefPtr<DirectoryRowList> DirectoryRowList::create(const DirectoryListModel& rows) {
    return Glib::make_refptr_for_instance<DirectoryRowList>(new DirectoryRowList(rows));
}

DirectoryRowList::DirectoryRowList(const DirectoryListModel& rows)
    : Glib::ObjectBase(typeid(DirectoryRowList)),
      Gio::ListModel(),
      rows_(rows),
      items_(rows.RowCount()) {}

GType DirectoryRowList::get_item_type_vfunc() {
    return DirectoryRowItem::get_base_type();
}

guint DirectoryRowList::get_n_items_vfunc() {
    return static_cast<guint>(rows_.RowCount());
}

gpointer DirectoryRowList::get_item_vfunc(guint position) {
    if (position >= items_.size()) {
        return nullptr;
    }
    auto& item = items_[position];
    if (!item) {
        item = DirectoryRowItem::create(position);
    }
    // The caller takes a reference of its own.
    return item->gobj_copy();
}

void DirectoryRowList::RowsChanged(const std::vector<size_t>& positions) {
    for (size_t position : positions) {
        if (position < items_.size() && items_[position]) {
            items_[position]->signal_changed().emit();
        }
    }
}

void DirectoryRowList::OrderChanged() {
    // Every position may show another directory now: the bound cells read their rows again. The
    // items stay, so the list keeps its widgets and its selection by position.
    for (const auto& item : items_) {
        if (item) {
            item->signal_changed().emit();
        }
    }
}

}  // namespace feedcaster
