#include "gtk/widgets/MessageBox.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>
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
    // GTK's message dialog shows no picture of its own; the icon goes above the text.
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name(question                                      ? "dialog-question"
                             : message.icon == UserMessage::Icon::kWarning ? "dialog-warning"
                                                                           : "dialog-information");
    icon->set_pixel_size(48);
    if (Gtk::Box* area = shown->get_message_area()) {
        area->prepend(*icon);
    }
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
}

}  // namespace feedcaster
