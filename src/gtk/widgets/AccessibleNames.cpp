/*
 * Wraps GTK's C accessibility calls so that a gtkmm widget can carry a screen reader label of its
 * own, or a relation naming it by another widget's text.
 */
#include "gtk/widgets/AccessibleNames.h"

#include <gtk/gtk.h>

namespace feedcaster {

void SetAccessibleName(Gtk::Widget& widget, const Glib::ustring& name) {
    // The trailing -1 ends the property list that the C call takes as variable arguments.
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   name.c_str(), -1);
}

void LabelledBy(Gtk::Widget& widget, Gtk::Widget& label) {
    // The labelling widgets end with nullptr, and the whole relation list ends with -1.
    gtk_accessible_update_relation(GTK_ACCESSIBLE(widget.gobj()),
                                   GTK_ACCESSIBLE_RELATION_LABELLED_BY, label.gobj(), nullptr, -1);
}

}  // namespace feedcaster
