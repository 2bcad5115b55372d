#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "gtk/widgets/LinkLabel.h"
#include "net/VersionCheck.h"

namespace feedcaster {

// "Version Check - Orvanta Feedcaster": the running and the latest version, and a link to the
// download when they differ.
class VersionDialog : public Gtk::Window {
public:
    VersionDialog(Gtk::Window& parent, const VersionDialogContent& content,
                  AddressOpener openAddress);

    const Gtk::Label& runningLine() const { return runningLine_; }
    const Gtk::Label& latestLine() const { return latestLine_; }
    LinkLabel& downloadLink() { return downloadLink_; }
    Gtk::Button& closeButton() { return close_; }

private:
    Gtk::Box content_{Gtk::Orientation::VERTICAL, 12};
    Gtk::Frame group_{"Version Check"};
    Gtk::Box lines_{Gtk::Orientation::VERTICAL, 10};
    Gtk::Label runningLine_;
    Gtk::Label latestLine_;
    LinkLabel downloadLink_;
    Gtk::Button close_{"Close"};
};

}  // namespace feedcaster
