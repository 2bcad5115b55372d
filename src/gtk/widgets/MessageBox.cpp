#include "gtk/widgets/MessageBox.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace feedcaster {
namespace {

// The message boxes on screen. Each is owned here from when it opens until just after it has been
// answered.
std::vector<std::unique_ptr<Gtk::MessageDialog>>& OpenMessageBoxes() {
    static std::vector<std::unique_ptr<Gtk::MessageDialog>> open;
    return open;
}

void Forget(Gtk::MessageDialog* dialog) {
    auto& open = OpenMessageBoxes();
    open.erase(std::remove_if(open.begin(), open.end(),
                              [dialog](const auto& owned) { return owned.get() == dialog; }),
               open.end());
}

// Room beside a message box's caption for the close button and the margins of a title bar.
constexpr int kCaptionAllowance = 160;

}  // namespace

void ShowMessage(Gtk::Window& parent, const UserMessage& message,
                 std::function<void(bool yes)> onAnswer) {
    const bool question = message.icon == UserMessage::Icon::kQuestion;
    const Gtk::MessageType type = question ? Gtk::MessageType::QUESTION
                                  : message.icon == UserMessage::Icon::kWarning
                                      ? Gtk::MessageType::WARNING
                                      : Gtk::MessageType::INFO;
    auto& dialog = OpenMessageBoxes().emplace_back(std::make_unique<Gtk::MessageDialog>(
        parent, message.text, false, type,
        question ? Gtk::ButtonsType::YES_NO : Gtk::ButtonsType::OK, true));
    Gtk::MessageDialog* shown = dialog.get();
    shown->set_title(kProductTitle);
    shown->add_css_class("feedcaster-popup");
    // GTK's message dialog shows no picture of its own; the icon goes above the text.
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name(question                                      ? "dialog-question"
                             : message.icon == UserMessage::Icon::kWarning ? "dialog-warning"
                                                                           : "dialog-information");
    icon->set_pixel_size(48);
    if (Gtk::Box* area = shown->get_message_area()) {
        area->prepend(*icon);
        // The text can be copied (an address, a file name, an error).
        for (Gtk::Widget* child = area->get_first_child(); child;
             child = child->get_next_sibling()) {
            if (auto* label = dynamic_cast<Gtk::Label*>(child)) {
                label->set_selectable(true);
            }
        }
    }
    // Wide enough for the caption beside the window's own buttons.
    int titleWidth = 0, titleHeight = 0;
    shown->create_pango_layout(kProductTitle)->get_pixel_size(titleWidth, titleHeight);
    shown->set_size_request(titleWidth + kCaptionAllowance, -1);
    shown->signal_response().connect([shown, onAnswer = std::move(onAnswer)](int response) {
        shown->hide();
        const bool yes = response == Gtk::ResponseType::YES || response == Gtk::ResponseType::OK;
        if (onAnswer) {
            onAnswer(yes);
        }
        // Not from inside its own signal handler.
        Glib::signal_idle().connect_once([shown] { Forget(shown); });
    });
    shown->show();
    // The answer button has the focus, not the selectable text (which would show all selected).
    if (Gtk::Widget* answer = shown->get_widget_for_response(question ? Gtk::ResponseType::YES
                                                                      : Gtk::ResponseType::OK)) {
        answer->grab_focus();
    }
}

}  // namespace feedcaster
