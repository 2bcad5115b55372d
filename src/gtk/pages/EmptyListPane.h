#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/label.h>

#include <functional>

#include "pages/directories/DirectoryListSource.h"

namespace feedcaster {

// What the directory page shows in place of a list with no directories: the notice of
// DirectoryListSource (where the list comes from, whether the update server answered) and the
// two ways to a list, "Open a directory list…" and "Use the demo list". `onListTaken` runs when
// either has put a list in place.
class EmptyListPane : public Gtk::Box {
public:
    EmptyListPane(DirectoryListSource& source, std::function<void()> onListTaken);

    // Shows the notice as things stand now.
    void ShowNotice();
    // Takes `file` as "Open a directory list…" does once a file is chosen.
    void OpenList(const std::string& file);

    // The parts, for tests.
    const Gtk::Label& title() const { return title_; }
    const Gtk::Label& sourceText() const { return sourceText_; }
    const Gtk::Label& updateText() const { return updateText_; }
    Gtk::Button& openButton() { return open_; }
    Gtk::Button& demoButton() { return demo_; }

private:
    void ChooseFile();
    void Taken(const Result<ImportedList>& result);

    DirectoryListSource& source_;
    std::function<void()> onListTaken_;
    Gtk::Label title_;
    Gtk::Label sourceText_;
    Gtk::Label updateText_;
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button open_{"Open a directory list…"};
    Gtk::Button demo_{"Use the demo list"};
    Glib::RefPtr<Gtk::FileChooserNative> chooser_;
};

}  // namespace feedcaster
