#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace feedcaster {

// Opens an address in the user's default browser and says whether one took it; the window passes
// the desktop's, tests pass a recorder.
using AddressOpener = std::function<bool(const std::string& address)>;

// A hyperlink: bold text in the link colour (style class "link-label", "visited" once clicked),
// underlined while the pointer is over it, the hand cursor, and a click that opens its target and
// marks it visited. An empty target opens nothing.
class LinkLabel : public Gtk::Label {
public:
    LinkLabel(const Glib::ustring& text, AddressOpener opener);

    void SetTarget(std::string target) { target_ = std::move(target); }
    const std::string& target() const { return target_; }
    bool visited() const { return visited_; }
    bool underlined() const { return hovered_; }

    // What a click does.
    void Activate();

private:
    void ShowText();

    Glib::ustring text_;
    AddressOpener opener_;
    std::string target_;
    bool hovered_ = false;
    bool visited_ = false;
};

}  // namespace feedcaster
